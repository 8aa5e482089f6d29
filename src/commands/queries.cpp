// Queries that read a reply back: the clock, the identity, the decoded fiscal
// status and the error-handling mode.  Every parser works on the text that
// ReadFrame stored, which always ends with a terminating zero inside the reply
// buffer; scans stop at the first zero byte, and no parser steps past it.
#include <cstdint>
#include <cstring>

#include "core/printer.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

constexpr std::int32_t kClockLimit = 24;
constexpr std::int32_t kIdentityLimit = 128;
constexpr std::int32_t kModeLimit = 64;
// The longest identity text the caller's buffers are sized for.
constexpr std::size_t kIdentityTextMax = 123;
constexpr std::size_t kFinalTextMax = 11;
constexpr std::size_t kFinalTextMin = 10;

// The text of a reply from its fields on: empty when the reply is shorter.
const char* FieldsOf(const std::uint8_t* reply, std::int32_t count) {
  return count >= kReplyFieldsAt ? reinterpret_cast<const char*>(reply) + kReplyFieldsAt : "";
}

// Copies [begin, end) into out, at most max characters, and terminates it.
void CopyText(char* out, const char* begin, const char* end, std::size_t max) {
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n > max) n = max;
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole number as the standard decimal conversion reads it (blanks, a sign,
// digits up to the first other character; no digits give 0).  Returns false
// when it does not fit 32 bits signed; *value then holds the nearest limit.
bool ReadWhole(const char* p, std::int32_t* value) {
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const std::uint64_t cap = negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  bool fits = true;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
    if (magnitude > cap) {
      magnitude = cap;
      fits = false;
    }
  }
  *value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
  return fits;
}

// An amount text ("22.00", "-1.5", "7") as exact hundredths, rounded to the
// nearest hundredth with halves away from zero.  Decimal arithmetic on the
// digits themselves: a binary product would turn "0.29" into 28.  Returns
// false when the amount does not fit 32 bits signed.
bool ReadAmount(const char* p, std::int32_t* hundredths) {
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const std::uint64_t cap = negative ? 2147483648u : 2147483647u;
  std::uint64_t whole = 0;
  bool fits = true;
  for (; *p >= '0' && *p <= '9'; ++p) {
    whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    if (whole > cap) {
      whole = cap + 1;
      fits = false;
    }
  }
  int decimals[3] = {0, 0, 0};
  if (*p == '.') {
    ++p;
    for (int i = 0; *p >= '0' && *p <= '9'; ++p, ++i) {
      if (i < 3) decimals[i] = *p - '0';
    }
  }
  std::uint64_t magnitude = whole * 100 + static_cast<std::uint64_t>(decimals[0] * 10 + decimals[1]);
  if (decimals[2] >= 5) ++magnitude;
  if (!fits || magnitude > cap) return false;
  *hundredths = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                   : static_cast<std::int64_t>(magnitude));
  return true;
}

// The shared decoding of an error-handling-mode reply: the number after the
// first 'P', then the two characters after the first 'Z' that follows it.
int DecodeModeReply(const std::uint8_t* reply, std::uint8_t* number, std::uint8_t* statusChar1,
                    std::uint8_t* statusChar2) {
  const char* p = std::strchr(reinterpret_cast<const char*>(reply), 'P');
  if (p == nullptr) return 0;
  std::int32_t value = 0;
  ReadWhole(p + 1, &value);
  *number = static_cast<std::uint8_t>(value);
  const char* z = std::strchr(p + 1, 'Z');
  if (z == nullptr || z[1] == '\0') return 0;
  *statusChar1 = static_cast<std::uint8_t>(z[1]);
  if (z[2] == '\0') return 0;
  *statusChar2 = static_cast<std::uint8_t>(z[2]);
  return 1;
}

}  // namespace

int FiscalPrinter::SendCk(std::uint16_t* year, std::uint16_t* month, std::uint16_t* day, std::uint16_t* hour,
                          std::uint16_t* minute, std::uint16_t* second) {
  int written = WriteBlock(kClockQuery, FixedLength(kClockQuery));
  // The printer may still answer a query whose write reported a failure; its
  // reply is read so that it does not linger on the link.
  std::uint8_t reply[kClockLimit + 2];
  std::int32_t count = ReadFrame(reply, kClockLimit);
  if (!written || count < 0) return 0;
  const char* text = FieldsOf(reply, count);
  std::uint16_t* fields[] = {year, month, day, hour, minute};
  std::uint16_t cursor = 0;
  for (std::uint16_t* field : fields) {
    std::uint16_t value = ParseReplyNumber(&cursor, text);
    if (value == 0xFFFF) return 0;
    *field = value;
  }
  *second = 0;
  *year = static_cast<std::uint16_t>(*year + (*year < 50 ? 2000 : 1900));
  return 1;
}

int FiscalPrinter::IdRq(char* identityText1, char* identityText2) {
  if (!WriteBlock(kIdentityQuery, FixedLength(kIdentityQuery))) {
    std::strcpy(identityText1, "-2.0");
    return 0;
  }
  std::uint8_t reply[kIdentityLimit + 2];
  std::int32_t count = ReadFrame(reply, kIdentityLimit);
  if (count < 0) {
    std::strcpy(identityText1, "-3.0");
    return 0;
  }
  const char* text = FieldsOf(reply, count);
  const char* end = text + std::strlen(text);
  const char* slash = std::strchr(text, '/');
  if (slash == nullptr) {
    // No second text: the first one is what comes before the closing ESC.
    const char* esc = std::strchr(text, kEsc);
    CopyText(identityText1, text, esc != nullptr ? esc : end, kIdentityTextMax);
    identityText2[0] = '\0';
    return 0;
  }
  CopyText(identityText1, text, slash, kIdentityTextMax);
  const char* esc = std::strchr(slash + 1, kEsc);
  CopyText(identityText2, slash + 1, esc != nullptr ? esc : end, kIdentityTextMax);
  return esc != nullptr ? 1 : 0;
}

int FiscalPrinter::FStRqDecode(std::uint8_t* listCount, std::uint8_t* status1, std::uint8_t* status2,
                               std::uint8_t* status3, std::uint8_t* status4, std::uint8_t* status5,
                               std::uint8_t* status6, std::uint8_t* status7, std::uint8_t* status8,
                               std::int32_t* amounts1, std::int32_t* counter, std::int32_t* amounts2,
                               std::int32_t* lastAmount, char* finalText) {
  std::uint8_t reply[kStatusReplyLimit + 2];
  if (FStRq(reply) < 0) return 0;
  const char* cursor = std::strchr(reinterpret_cast<const char*>(reply), 'X');
  if (cursor == nullptr) return 0;
  ++cursor;

  // The fifth field carries nothing the caller asked for.
  std::uint8_t* statuses[] = {status1, status2, status3, status4, nullptr, status5, status6, status7, status8};
  for (std::size_t i = 0; i < sizeof statuses / sizeof statuses[0]; ++i) {
    if (i > 0) {
      cursor = std::strchr(cursor, ';');
      if (cursor == nullptr) return 0;
      ++cursor;
    }
    std::int32_t value = 0;
    ReadWhole(cursor, &value);
    if (statuses[i] != nullptr) *statuses[i] = static_cast<std::uint8_t>(value);
  }

  // The lists start at the first '/' after the status fields; the number of
  // '/' from there on is 2n + 4 for n entries in the first list.
  cursor = std::strchr(cursor, '/');
  if (cursor == nullptr) return 0;
  std::size_t slashes = 0;
  for (const char* s = cursor; *s != '\0'; ++s) slashes += *s == '/';
  if (slashes < 6 || slashes > 18 || slashes % 2 != 0) return 0;
  std::size_t n = slashes / 2 - 2;
  *listCount = static_cast<std::uint8_t>(n);
  ++cursor;

  // Each element is followed by its '/'; the count above guarantees them all.
  auto next = [&cursor]() {
    cursor = std::strchr(cursor, '/');
    if (cursor != nullptr) ++cursor;
    return cursor != nullptr;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!ReadAmount(cursor, &amounts1[i])) return 0;
    if (!next()) return 0;
  }
  if (!ReadWhole(cursor, counter)) return 0;
  if (!next()) return 0;
  for (std::size_t i = 0; i <= n; ++i) {
    if (!ReadAmount(cursor, &amounts2[i])) return 0;
    if (!next()) return 0;
  }
  if (!ReadAmount(cursor, lastAmount)) return 0;
  if (!next()) return 0;

  // The final part ends with two characters (the second the closing ESC)
  // before its '\'.
  const char* backslash = std::strchr(cursor, '\\');
  if (backslash == nullptr) return 0;
  std::size_t span = static_cast<std::size_t>(backslash - cursor);
  if (span < kFinalTextMin + 2) return 0;
  CopyText(finalText, cursor, cursor + (span - 2), kFinalTextMax);
  return 1;
}

int FiscalPrinter::SErMExt(std::uint8_t* errorMode, std::uint8_t* statusChar1, std::uint8_t* statusChar2) {
  *statusChar1 = 0;
  *statusChar2 = 0;
  std::uint8_t mode = *errorMode;
  char buffer[8];
  Payload p(buffer, sizeof buffer);
  p.Number(mode).Text("#e");
  if (!SendCommand(p.Text())) return 0;
  // Modes 0 and 1 get no reply.
  if (mode < 2) {
    *errorMode = 255;
    return 1;
  }
  std::uint8_t reply[kModeLimit + 2];
  if (ReadFrame(reply, kModeLimit) < 0) return 0;
  return DecodeModeReply(reply, errorMode, statusChar1, statusChar2);
}

int FiscalPrinter::SErSts(std::uint8_t* statusNumber, std::uint8_t* statusChar1, std::uint8_t* statusChar2) {
  std::uint8_t reply[kModeLimit + 2];
  if (ReadFrame(reply, kModeLimit) < 0) return 0;
  return DecodeModeReply(reply, statusNumber, statusChar1, statusChar2);
}

}  // namespace zdf
