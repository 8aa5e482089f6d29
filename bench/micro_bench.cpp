// CPU-bound parts of a call, without a link: building each family's frame,
// formatting amounts, converting a name to Mazovia.  The frames are built by
// the library's internal printer object with no port open, so each call
// composes its payload and frame in full and its write stops at the first
// check of the port handle, before any system call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench.h"
#include "core/printer.h"
#include "families.h"
#include "protocol/amount.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

// Static storage, as the library's own object: every member starts at zero,
// so the port handle is the null handle that no write gets past.
zdf::FiscalPrinter unconnected;

void BuildFrame(benchmark::State& state, const Family* family) {
  for (auto _ : state) benchmark::DoNotOptimize(family->call(unconnected));
}

// The floor: the finished frame copied into a frame area of the same size.
void CopyFrame(benchmark::State& state, const Family* family) {
  char area[1024];
  for (auto _ : state) {
    std::memcpy(area, family->frame.data(), family->frame.size());
    benchmark::DoNotOptimize(area);
    benchmark::ClobberMemory();
  }
}

// Amounts as commands send them: whole ones, cents, a negative total.
const std::uint32_t kAmounts[8] = {350, 700, 1299, 100000, 5, static_cast<std::uint32_t>(-150), 123456789, 2300};
const zdf::AmountSign kSigns[8] = {zdf::AmountSign::kUnsigned, zdf::AmountSign::kUnsigned, zdf::AmountSign::kUnsigned,
                                   zdf::AmountSign::kUnsigned, zdf::AmountSign::kUnsigned, zdf::AmountSign::kSigned,
                                   zdf::AmountSign::kUnsigned, zdf::AmountSign::kSigned};

void FormatAmounts(benchmark::State& state) {
  char out[zdf::kAmountText];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zdf::FormatAmount(kAmounts[i & 7], kSigns[i & 7], out));
    benchmark::ClobberMemory();
    ++i;
  }
}

void CopyAmounts(benchmark::State& state) {
  char texts[8][zdf::kAmountText];
  for (int k = 0; k < 8; ++k) zdf::FormatAmount(kAmounts[k], kSigns[k], texts[k]);
  char out[zdf::kAmountText];
  std::size_t i = 0;
  for (auto _ : state) {
    std::memcpy(out, texts[i & 7], sizeof out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
    ++i;
  }
}

// 40 characters, ten of them Polish letters.
const char kName[] =
    "\xAF\xD3\xA3TY SER \xA3\xA5"
    "CKI PLASTRY \x8CWIE\xAF"
    "E G\xCA\x8C 15G \xD1";
static_assert(sizeof kName == 41, "a 40-character name");

void Win2Maz(benchmark::State& state) {
  char text[sizeof kName];
  for (auto _ : state) {
    std::memcpy(text, kName, sizeof kName);
    benchmark::DoNotOptimize(DfWin2Maz(text));
    benchmark::ClobberMemory();
  }
}

// The floor: the same bytes through a 256-entry table built from the library's
// own conversion, one lookup a byte.
void Win2MazByTable(benchmark::State& state) {
  unsigned char table[256];
  for (int b = 0; b < 256; ++b) {
    char one[2] = {static_cast<char>(b == 0 ? 1 : b), 0};
    DfWin2Maz(one);
    table[b] = static_cast<unsigned char>(b == 0 ? 0 : one[0]);
  }
  char text[sizeof kName];
  char expected[sizeof kName];
  std::memcpy(expected, kName, sizeof kName);
  DfWin2Maz(expected);
  for (auto _ : state) {
    std::memcpy(text, kName, sizeof kName);
    for (std::size_t i = 0; text[i] != '\0'; ++i) text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  }
  if (std::memcmp(text, expected, sizeof kName) != 0) state.SkipWithError("the table's bytes differ from DfWin2Maz's");
}

}  // namespace

void RegisterMicro() {
  for (const Family& family : Families()) {
    benchmark::RegisterBenchmark((std::string("frame/") + family.name + "/legacy").c_str(), BuildFrame, &family);
    benchmark::RegisterBenchmark((std::string("frame/") + family.name + "/raw").c_str(), CopyFrame, &family);
  }
  benchmark::RegisterBenchmark("FormatAmount/legacy", FormatAmounts);
  benchmark::RegisterBenchmark("FormatAmount/raw", CopyAmounts);
  benchmark::RegisterBenchmark("DfWin2Maz 40 chars/legacy", Win2Maz);
  benchmark::RegisterBenchmark("DfWin2Maz 40 chars/raw", Win2MazByTable);
}

}  // namespace zdf_bench
