/*
 * Finds one key in profile text that arrives line by line, and converts such text to an integer.
 * Feed must get the lines in file order, because each section header decides whether the key lines
 * after it count. The first match is copied to the caller's buffer and ends the search.
 */
#include "os/config_ini.h"

#include <cstdint>
#include <cstring>

#include "text/digits.h"

namespace zdf {
namespace config {
namespace {

// The carriage return counts as blank, so one left over from a CRLF line end is trimmed away.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Trims [*begin, *end) of blanks on both sides.
void Trim(const char** begin, const char** end) {
  while (*begin < *end && IsBlank(**begin)) ++*begin;
  while (*end > *begin && IsBlank((*end)[-1])) --*end;
}

bool SameName(const char* begin, const char* end, const char* name) {
  std::size_t length = static_cast<std::size_t>(end - begin);
  // The text from begin to end has no terminating zero, so the lengths must agree before the bytes
  // are compared.
  if (std::strlen(name) != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (Lower(begin[i]) != Lower(name[i])) return false;
  }
  return true;
}

}  // namespace

// Only the pointers are kept: both names and the value buffer must outlive the calls to Feed.
KeyFinder::KeyFinder(const char* section, const char* key, char* value, std::size_t valueSize)
    : section_(section), key_(key), value_(value), valueSize_(valueSize) {}

bool KeyFinder::Feed(const char* line, std::size_t length) {
  if (found_) return true;
  const char* begin = line;
  const char* end = line + length;
  Trim(&begin, &end);
  // A semicolon starts a comment only at the head of a line; after a value it stays part of the
  // value.
  if (begin == end || *begin == ';') return false;
  if (*begin == '[') {
    const char* close = static_cast<const char*>(std::memchr(begin, ']', static_cast<std::size_t>(end - begin)));
    if (close == nullptr) {
      // Not a section header: it ends the section before it all the same.
      inSection_ = false;
      return false;
    }
    const char* nameBegin = begin + 1;
    const char* nameEnd = close;
    Trim(&nameBegin, &nameEnd);
    // Only the first section of a name counts, as with the Win32 functions.
    inSection_ = !sectionSeen_ && SameName(nameBegin, nameEnd, section_);
    if (inSection_) sectionSeen_ = true;
    return false;
  }
  if (!inSection_) return false;
  // The first equals sign splits the line, so "a=b=c" gives key "a" and value "b=c".
  const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<std::size_t>(end - begin)));
  if (equals == nullptr) return false;
  const char* keyEnd = equals;
  const char* keyBegin = begin;
  Trim(&keyBegin, &keyEnd);
  if (!SameName(keyBegin, keyEnd, key_)) return false;
  const char* valueBegin = equals + 1;
  const char* valueEnd = end;
  Trim(&valueBegin, &valueEnd);
  // A value in matching quotes is given without them.
  if (valueEnd - valueBegin >= 2 && (*valueBegin == '"' || *valueBegin == '\'') && valueEnd[-1] == *valueBegin) {
    // Blanks were trimmed before this, so those inside the quotes survive.
    ++valueBegin;
    --valueEnd;
  }
  std::size_t valueLength = static_cast<std::size_t>(valueEnd - valueBegin);
  if (valueSize_ > 0) {
    // One byte is kept for the zero: with a size of 4, "hello" becomes "hel". A size of 0 writes
    // nothing, yet the key still counts as found.
    if (valueLength > valueSize_ - 1) valueLength = valueSize_ - 1;
    std::memcpy(value_, valueBegin, valueLength);
    value_[valueLength] = '\0';
  }
  found_ = true;
  return true;
}

int ParseProfileInt(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  // A leading zero alone does not change the base: "010" is read as decimal.
  unsigned base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  } else if (text[0] == '0' && (text[1] == 'o' || text[1] == 'O')) {
    base = 8;
    text += 2;
  } else if (text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    text += 2;
  }
  // No cap: the value wraps to 32 bits, whatever its length.
  std::uint32_t value = static_cast<std::uint32_t>(ScanDigits(text, base, UINT64_MAX).value);
  // Negating the unsigned value wraps without overflow: "-5" becomes 4294967291, which converts to
  // -5.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

}  // namespace config
}  // namespace zdf
