// The printer's clock: a calendar time that runs on from where it was set.
#ifndef DFSIM_PRINTER_CLOCK_H
#define DFSIM_PRINTER_CLOCK_H

#include <chrono>
#include <ctime>

namespace dfsim {

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int DateKey() const { return year * 10000 + month * 100 + day; }
};

// True when the fields name a real calendar time (years 1900 to 2099).
bool IsValid(const DateTime& t);

class PrinterClock {
 public:
  // Starts at the host's local time.
  PrinterClock();
  DateTime Now() const;
  void Set(const DateTime& t);

 private:
  long long base_ = 0;  // seconds of the naive calendar time when set
  std::chrono::steady_clock::time_point since_;
};

}  // namespace dfsim

#endif
