// Queries that read a reply back: the identity and the decoded fiscal
// status.  Every parser works on the text that ReadFrame stored, which always
// ends with a terminating zero inside the reply buffer; scans stop at the
// first zero byte, and no parser steps past it.
#include <cstdint>
#include <cstring>

#include "core/printer.h"
#include "protocol/frame.h"
#include "protocol/query_limits.h"
#include "protocol/reply.h"
#include "protocol/reply_numbers.h"

namespace zdf {
namespace {
// The longest identity text the caller's buffers are sized for.
constexpr std::size_t kIdentityTextMax = 123;
constexpr std::size_t kFinalTextMax = 11;
constexpr std::size_t kFinalTextMin = 10;

// Copies [begin, end) into out, at most max characters, and terminates it.
void CopyText(char* out, const char* begin, const char* end, std::size_t max) {
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n > max) n = max;
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

}  // namespace

int FiscalPrinter::IdRq(char* identityText1, char* identityText2) {
  if (!link_.WriteBlock(kIdentityQuery, FixedLength(kIdentityQuery))) {
    std::strcpy(identityText1, "-2.0");
    return 0;
  }
  std::uint8_t reply[reply_limit::kIdentity + 2];
  std::int32_t count = ReadFrame(link_, reply, reply_limit::kIdentity);
  if (count < 0) {
    std::strcpy(identityText1, "-3.0");
    return 0;
  }
  const char* text = ReplyFields(reply, count);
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
  std::uint8_t reply[reply_limit::kStatus + 2];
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

}  // namespace zdf
