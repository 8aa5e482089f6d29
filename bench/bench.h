// The benchmark families, registered in the order they run.
#ifndef ZORBIKDF_BENCH_BENCH_H
#define ZORBIKDF_BENCH_BENCH_H

namespace zdf_bench {

void RegisterMicro();     // frame building, amounts, DfWin2Maz
void RegisterReceipts();  // whole receipts against unpaced dfsim
void RegisterQueries();   // query round trips, and the status decoder's share
void RegisterPaced();     // a receipt at 9600 baud, on a pty and through ser2net
void RegisterIdle();      // processor use while a query waits for a silent printer

}  // namespace zdf_bench

#endif
