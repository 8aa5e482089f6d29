#include "text/digits.h"

namespace zdf {
namespace {

// A value no base reaches, for characters that are no digit at all.
constexpr unsigned kNoDigit = 99;

unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10u;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10u;
  return kNoDigit;
}

}  // namespace

DigitRun ScanDigits(const char* text, unsigned base, std::uint64_t cap) {
  DigitRun run{text, 0, false};
  for (unsigned digit = DigitValue(*run.end); digit < base; digit = DigitValue(*++run.end)) {
    // value * base + digit > cap, asked without overflowing.
    if (!run.exceeded && (digit > cap || run.value > (cap - digit) / base)) run.exceeded = true;
    run.value = run.value * base + digit;
  }
  return run;
}

}  // namespace zdf
