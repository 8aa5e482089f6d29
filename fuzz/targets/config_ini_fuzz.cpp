// The configuration file's parser on any file text: the value it finds is
// cut to the caller's buffer and never written past it, is a piece of one
// line of the file, and is the first value of the first section of its name
// whatever follows; integers are read as the profile functions read them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/config_ini.h"
#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/guarded.h"

using namespace zdf_fuzz;
using zdf::config::KeyFinder;
using zdf::config::ParseProfileInt;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// Feeds lines to a finder whose value buffer holds size bytes; returns
// whether it found the key, with the value in *value.
bool Find(const std::vector<std::string>& lines, const char* section, const char* key, std::size_t size,
          std::string* value) {
  Guarded<char> buffer(size, 'u');
  KeyFinder finder(section, key, buffer.get(), size);
  for (const std::string& line : lines) {
    if (finder.Feed(line.data(), line.size())) break;
  }
  buffer.CheckGuards("the value buffer");
  if (!finder.Found()) return false;
  if (size == 0) return true;
  FUZZ_CHECK(::strnlen(buffer.get(), size) < size, "the value is not terminated within its %zu bytes", size);
  *value = buffer.get();
  return true;
}

// The integer as the profile functions read it, worked out with the C
// library's conversion: its value modulo 2^32.
void CheckInteger(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) base = 16;
  if (p[0] == '0' && (p[1] == 'o' || p[1] == 'O')) base = 8;
  if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) base = 2;
  if (base != 10) p += 2;
  // Too many digits for the C library's 64 bits: the wrapped value is not
  // its to tell.  A sign or blank after the prefix is not a digit.
  std::size_t digits = 0;
  while (p[digits] != '\0' && std::strchr(base == 16 ? "0123456789abcdefABCDEF" : base == 8 ? "01234567"
                                          : base == 2 ? "01" : "0123456789", p[digits]) != nullptr) {
    ++digits;
  }
  if (digits > 15) return;
  std::string run(p, digits);
  std::uint64_t magnitude = digits == 0 ? 0 : std::strtoull(run.c_str(), nullptr, base);
  std::uint32_t expected = static_cast<std::uint32_t>(magnitude);
  if (negative) expected = 0u - expected;
  int got = ParseProfileInt(text.c_str());
  FUZZ_CHECK(static_cast<std::uint32_t>(got) == expected, "\"%s\" read as %d, not %d", Shown(text).c_str(), got,
             static_cast<int>(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Args args(data, size);
  // Names are C texts: they end at a zero byte.
  const std::string section = args.Input().ConsumeRandomLengthString(12).c_str();
  const std::string key = args.Input().ConsumeRandomLengthString(12).c_str();
  const std::size_t valueSize = args.Input().ConsumeIntegralInRange<std::size_t>(0, 40);
  const std::string number = args.Input().ConsumeRandomLengthString(40);
  const std::string file = args.Input().ConsumeRemainingBytesAsString();
  CheckInteger(number);

  const std::vector<std::string> lines = Lines(file);
  std::string value;
  if (Find(lines, section.c_str(), key.c_str(), valueSize, &value) && !value.empty()) {
    bool inSomeLine = false;
    for (const std::string& line : lines) inSomeLine = inSomeLine || line.find(value) != std::string::npos;
    FUZZ_CHECK(inSomeLine, "the value \"%s\" is in no line of the file", Shown(value).c_str());
  }

  // A name with a blank at an end, a ']' or an '=' cannot be written as a
  // header or a key; every other name can, and its first value wins.
  auto writable = [](const std::string& name, const std::string& banned) {
    if (name.empty() || name.find_first_of(banned) != std::string::npos) return false;
    const std::string blanks(" \t\r\v\f");
    return blanks.find(name.front()) == std::string::npos && blanks.find(name.back()) == std::string::npos;
  };
  if (!writable(section, "]\n") || !writable(key, "=\n;[")) {
    return 0;
  }
  const std::string known = "first value";
  std::vector<std::string> withFirst = {"[" + section + "]", key + " = \"" + known + "\""};
  withFirst.insert(withFirst.end(), lines.begin(), lines.end());
  std::string first;
  FUZZ_CHECK(Find(withFirst, section.c_str(), key.c_str(), 64, &first) && first == known,
             "[%s] %s= gave \"%s\", not its first value", Shown(section).c_str(), Shown(key).c_str(),
             Shown(first).c_str());
  return 0;
}
