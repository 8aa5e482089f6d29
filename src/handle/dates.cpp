/*
 * Checks a date against the caller's range of years and the Gregorian calendar, and reduces its
 * year to two digits. A failed check leaves only a message on the handle and returns false, with
 * *year2 untouched.
 */
#include "handle/arguments.h"

namespace zdf {
namespace handle {
namespace {

int DaysIn(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not: it divides by 100 but not by 400.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool DateArgument(zdf_printer* printer, int year, int month, int day, const char* label, int firstYear, int lastYear,
                  std::uint32_t* year2) {
  if (year < firstYear || year > lastYear) {
    printer->message.Set("%s: the year %d is out of range %d to %d", label, year, firstYear, lastYear);
    return false;
  }
  if (month < 1 || month > 12) {
    printer->message.Set("%s: the month %d is out of range 1 to 12", label, month);
    return false;
  }
  // Must follow the month check, since DaysIn uses month - 1 as an index into twelve entries.
  if (day < 1 || day > DaysIn(year, month)) {
    printer->message.Set("%s: %04d-%02d has no day %d", label, year, month, day);
    return false;
  }
  *year2 = static_cast<std::uint32_t>(year % 100);
  return true;
}

}  // namespace handle
}  // namespace zdf
