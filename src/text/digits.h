// Runs of digits in a text, read the one way the library reads every number
// it is given: the configuration file's integers and the numbers in the
// printer's replies.  Each reader adds its own blanks, sign and limits.
#ifndef ZORBIKDF_TEXT_DIGITS_H
#define ZORBIKDF_TEXT_DIGITS_H

#include <cstdint>

namespace zdf {

struct DigitRun {
  // The first character that is no digit of the base (text itself when the
  // run is empty).
  const char* end;
  // The run's value modulo 2^64, so that a reader that wraps to fewer bits
  // gets exactly the wrapped value.
  std::uint64_t value;
  // Whether the value went above the cap the reader gave at some digit.
  bool exceeded;
};

// The digits of base (2 to 36; letters in either case stand for 10 and up)
// from text on, as far as they go.
DigitRun ScanDigits(const char* text, unsigned base, std::uint64_t cap);

}  // namespace zdf

#endif
