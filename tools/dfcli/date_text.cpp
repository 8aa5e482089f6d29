/*
 * Reads and writes the dates and times of the command line. The small readers share a position in
 * the text: each one moves it past what it accepted, and they are chained with && so that the
 * first mismatch ends the parse. The public parsers then require the position to be at the end of
 * the text, which refuses trailing characters, and throw InputError otherwise.
 */
#include "date_text.h"

#include <cstdio>
#include <ctime>

#include "input_error.h"

namespace dfcli {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsRealDate(int year, int month, int day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  // 2024-02-29 passes because 2024 is a leap year; 2023-02-29 does not.
  return day <= kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Exactly count digits at text[*at].
bool Digits(const std::string& text, std::size_t* at, std::size_t count, int* out) {
  // On failure neither *at nor *out changes. Signs and spaces are refused, and so is a short field
  // such as "7" for a month.
  if (*at + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char c = text[*at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *at += count;
  *out = value;
  return true;
}

// Accepts one character out of allowed and steps over it.
bool Char(const std::string& text, std::size_t* at, const char* allowed) {
  if (*at >= text.size()) return false;
  for (const char* a = allowed; *a != 0; ++a) {
    if (text[*at] == *a) {
      ++*at;
      return true;
    }
  }
  return false;
}

// The range test comes last, when all three numbers have been read.
bool DatePart(const std::string& text, std::size_t* at, zdf_date* out) {
  return Digits(text, at, 4, &out->year) && Char(text, at, "-") && Digits(text, at, 2, &out->month) &&
         Char(text, at, "-") && Digits(text, at, 2, &out->day) && IsRealDate(out->year, out->month, out->day);
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

zdf_date ParseDate(const std::string& text, const std::string& field) {
  zdf_date date{};
  std::size_t at = 0;
  if (!DatePart(text, &at, &date) || at != text.size()) {
    throw InputError(field + ": \"" + text + "\" is not a date YYYY-MM-DD of the years 2000 to 2099");
  }
  return date;
}

zdf_datetime ParseDateTime(const std::string& text, const std::string& field) {
  zdf_date date{};
  zdf_datetime when{};
  std::size_t at = 0;
  // "T " means either a T or a space between date and time.
  bool ok = DatePart(text, &at, &date) && Char(text, &at, "T ") && Digits(text, &at, 2, &when.hour) &&
            Char(text, &at, ":") && Digits(text, &at, 2, &when.minute);
  // Seconds are optional and stay 0 when left out, but any text after the minutes must be exactly
  // ":SS".
  if (ok && at < text.size()) ok = Char(text, &at, ":") && Digits(text, &at, 2, &when.second);
  if (!ok || at != text.size() || when.hour > 23 || when.minute > 59 || when.second > 59) {
    throw InputError(field + ": \"" + text + "\" is not \"now\" or a time YYYY-MM-DDTHH:MM[:SS] of the years 2000 to 2099");
  }
  when.year = date.year;
  when.month = date.month;
  when.day = date.day;
  return when;
}

zdf_datetime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. The values are given by position, so they must
  // follow the field order of zdf_datetime.
  return zdf_datetime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec};
}

std::string FormatDate(const zdf_date& date) {
  return std::to_string(date.year) + "-" + TwoDigits(date.month) + "-" + TwoDigits(date.day);
}

std::string FormatDateTime(const zdf_datetime& when) {
  return std::to_string(when.year) + "-" + TwoDigits(when.month) + "-" + TwoDigits(when.day) + " " +
         TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + ":" + TwoDigits(when.second);
}

}  // namespace dfcli
