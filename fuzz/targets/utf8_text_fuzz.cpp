// The handle face's text conversion on any bytes: UTF-8 to the printer's code
// page is accepted exactly when the text is well-formed UTF-8 (as the Unicode
// standard's table of well-formed sequences has it), every character has a
// byte in the page, no control character is one the field refuses, and it
// fits the field; the bytes written are then those characters, and never
// more than the field's buffer.  The printer's bytes back to UTF-8 always give
// well-formed UTF-8 within the buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "handle/text.h"
#include "protocol/codepage.h"
#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/guarded.h"

using namespace zdf_fuzz;
using zdf::CodePage;
using zdf::handle::TextField;
using zdf::handle::TextKind;

namespace {

// The code points of text, or false when it is not well-formed UTF-8 (the
// standard's table: C2..DF 80..BF; E0 A0..BF; E1..EC,EE..EF 80..BF; ED 80..9F;
// F0 90..BF; F1..F3 80..BF; F4 80..8F, each followed by 80..BF as needed).
bool WellFormed(const std::string& text, std::vector<char32_t>* out) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0, n = text.size();
  auto in = [&](std::size_t at, unsigned low, unsigned high) { return at < n && s[at] >= low && s[at] <= high; };
  while (i < n) {
    unsigned c = s[i];
    if (c < 0x80) {
      out->push_back(c);
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF && in(i + 1, 0x80, 0xBF)) {
      out->push_back(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF && in(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
               in(i + 2, 0x80, 0xBF)) {
      out->push_back(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && in(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
               in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF)) {
      out->push_back(((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F));
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

bool Allowed(char32_t c, TextKind kind) {
  if (c >= 0x20 && c != 0x7F) return true;
  if (kind == TextKind::kLines) return c == '\r' || c == '\n';
  if (kind == TextKind::kControls) return c != 0x1B;
  return false;
}

void ToPrinter(Args& args, CodePage page) {
  const TextKind kinds[] = {TextKind::kLine, TextKind::kLines, TextKind::kControls};
  TextField field{"text", args.Input().ConsumeIntegralInRange<std::size_t>(0, 300), kinds[args.Pick(3)]};
  // A C text: it ends at its first zero byte.
  const std::string text = args.Input().ConsumeRemainingBytesAsString().c_str();

  std::vector<char32_t> points;
  bool expected = WellFormed(text, &points) && points.size() <= field.maxChars;
  std::string bytes;
  for (char32_t c : points) {
    std::uint8_t b = 0;
    if (!expected || !Allowed(c, field.kind) || !zdf::EncodeCodePoint(c, page, &b)) {
      expected = false;
      break;
    }
    bytes += static_cast<char>(b);
  }

  Guarded<char> out(field.maxChars + 1, 'u');
  std::size_t length = 999999;
  zdf::handle::Message why;
  const bool converted = zdf::handle::ToPrinterText(text.c_str(), field, page, out.get(), &length, &why);
  out.CheckGuards("the printer text");
  FUZZ_CHECK(converted == expected, "\"%s\" into %zu characters: %s (%s)", Shown(text).c_str(), field.maxChars,
             converted ? "converted" : "refused", why.text);
  if (!converted) {
    FUZZ_CHECK(why.text[0] != '\0' && std::strncmp(why.text, "text: ", 6) == 0,
               "a refusal without a message naming the argument");
    return;
  }
  FUZZ_CHECK(length == bytes.size() && std::string(out.get(), length) == bytes && out[length] == '\0',
             "\"%s\" became %s", Shown(text).c_str(), Shown(std::string(out.get(), length)).c_str());
  for (std::size_t i = 0; i < points.size(); ++i) {
    FUZZ_CHECK(zdf::DecodeByte(static_cast<std::uint8_t>(bytes[i]), page) == points[i],
               "character %zu does not come back", i);
  }
}

void FromPrinter(Args& args, CodePage page) {
  const std::size_t size = args.Input().ConsumeIntegralInRange<std::size_t>(0, 400);
  const std::string bytes = args.Input().ConsumeRemainingBytesAsString();
  Guarded<char> out(size, 'u');
  const bool fits = zdf::handle::FromPrinterText(bytes.data(), bytes.size(), page, out.get(), size);
  out.CheckGuards("the UTF-8 text");
  if (size == 0) {
    FUZZ_CHECK(!fits, "no room, yet the text fit");
    return;
  }
  const std::size_t length = ::strnlen(out.get(), size);
  FUZZ_CHECK(length < size, "the UTF-8 text is not terminated within %zu bytes", size);
  std::vector<char32_t> points;
  FUZZ_CHECK(WellFormed(std::string(out.get(), length), &points), "%s is not well-formed UTF-8",
             Shown(std::string(out.get(), length)).c_str());
  // Zero bytes of the printer come out as U+0000, which ends the C text.
  if (fits && bytes.find('\0') == std::string::npos) {
    FUZZ_CHECK(points.size() == bytes.size(), "%zu bytes gave %zu characters", bytes.size(), points.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char32_t c = zdf::DecodeByte(static_cast<std::uint8_t>(bytes[i]), page);
      FUZZ_CHECK(points[i] == (c == zdf::kNoCodePoint ? 0xFFFD : c), "byte %zu 0x%02X became U+%04X", i,
                 static_cast<unsigned char>(bytes[i]), static_cast<unsigned>(points[i]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Args args(data, size);
  const CodePage page = args.Flag() ? CodePage::kMazovia : CodePage::kWindows1250;
  if (args.Flag()) {
    ToPrinter(args, page);
  } else {
    FromPrinter(args, page);
  }
  return 0;
}
