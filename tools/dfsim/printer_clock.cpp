/*
 * Keeps a settable calendar time as a base in seconds plus the steady-clock moment at which that
 * base held. Now adds the whole seconds elapsed since that moment and turns the sum back into
 * calendar fields, so changes to the host's clock after construction do not show. ToSeconds and
 * FromSeconds must stay exact inverses.
 */
#include "printer_clock.h"

namespace dfsim {
namespace {

// The calendar time is kept naive, without a zone, so that no daylight-saving
// change moves the printer's clock. Days are counted by the proleptic
// Gregorian calendar itself: not every C library has timegm.
long long ToSeconds(const DateTime& t) {
  // Years are counted from March, so a leap day falls at the year's end: January and February
  // belong to the year before.
  long long year = t.month <= 2 ? t.year - 1 : t.year;
  long long era = (year >= 0 ? year : year - 399) / 400;
  long long yearOfEra = year - era * 400;
  long long dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719468 shifts the count to 1970-01-01. For 2000-03-01, era is 5 and dayOfEra 0, giving day
  // 11017.
  long long days = era * 146097 + dayOfEra - 719468;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime FromSeconds(long long seconds) {
  std::time_t s = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&s, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

bool IsValid(const DateTime& t) {
  if (t.year < 1900 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The month was checked above, so the index is within the table.
  int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  return t.day <= days;
}

PrinterClock::PrinterClock() : since_(std::chrono::steady_clock::now()) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  base_ = ToSeconds(DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

DateTime PrinterClock::Now() const {
  auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since_);
  return FromSeconds(base_ + elapsed.count());
}

// Does not check t; ApplyClock calls IsValid first. Base and moment must change together, or Now
// would add time that passed before the setting.
void PrinterClock::Set(const DateTime& t) {
  base_ = ToSeconds(t);
  since_ = std::chrono::steady_clock::now();
}

}  // namespace dfsim
