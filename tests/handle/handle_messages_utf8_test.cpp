// Every message the handle face leaves is UTF-8, whatever the application
// or the printer gave it: the caller's own text is quoted as the caller wrote
// it (never after conversion to the printer's code page), quoted or cut only
// before a character, bytes that begin no character shown as \xNN; and a
// message cut to its buffer is cut before a character too.  Each path that
// makes a message runs through a validator of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "handle/message.h"
#include "support/command_frame.h"
#include "support/handle_on_pty.h"
#include "support/pty_printer.h"
#include "zdf.h"

namespace {

using zdf_test::Framed;
using zdf_test::HandleOnPty;

// RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF.
bool ValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned long v = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      v = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      v = (v << 6) | (d & 0x3F);
    }
    if ((n == 2 && v < 0x800) || (n == 3 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

TEST(MessagesUtf8, TheValidatorKnowsBrokenUtf8) {
  for (const char* bad : {"\xC5", "a\xB3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    EXPECT_FALSE(ValidUtf8(bad)) << zdf_test::Shown(bad);
  }
  for (const char* good : {"", "ł", "€", "日本", "\xF0\x9F\x98\x80", "zażółć gęślą jaźń"}) EXPECT_TRUE(ValidUtf8(good));
}

struct Path {
  const char* name;
  std::function<int()> call;
  const char* quoted;  // what the message must quote, or ""
};

// Calls that fail without a handle keep the thread's message.
TEST(MessagesUtf8, WithoutAHandle) {
  const std::string longDevice = "/dev/" + Repeat("ż", 200);
  const std::string longHost = Repeat("ż", 200) + ".example";
  const std::string brokenQuantity = std::string("2\xC5") + "x";
  zdf_printer* printer = nullptr;
  zdf_amount gross = 0;
  const Path paths[] = {
      {"a quantity in Polish", [&] { return zdf_item_gross("2ł", 100, &gross); }, "\"2ł\""},
      {"a quantity of broken UTF-8", [&] { return zdf_item_gross(brokenQuantity.c_str(), 100, &gross); },
       "\"2\\xC5x\""},
      {"a long Polish quantity", [&] { return zdf_item_gross(Repeat("ł", 40).c_str(), 100, &gross); }, "ł..."},
      {"a long Polish device", [&] { return zdf_open_serial(longDevice.c_str(), 100, 0, &printer); }, "ż..."},
      {"a long Polish host", [&] { return zdf_open_tcp(longHost.c_str(), 2000, 100, 0, &printer); }, "ż..."},
      {"a Polish device that does not exist", [&] { return zdf_open_serial("/dev/żółw", 100, 0, &printer); },
       "/dev/żółw"},
      {"a receipt with a Polish quantity",
       [&] {
         zdf_item item{"CHLEB", "2ł", 'A', 100, 200, 0};
         zdf_receipt r{};
         r.items = &item;
         r.item_count = 1;
         return zdf_receipt_check(nullptr, &r);
       },
       "\"2ł\""},
      {"a receipt whose name holds no Windows-1250 character",
       [&] {
         zdf_item item{"日本", "1", 'A', 100, 100, 0};
         zdf_receipt r{};
         r.items = &item;
         r.item_count = 1;
         return zdf_receipt_check(nullptr, &r);
       },
       "'日'"},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    EXPECT_NE(p.call(), ZDF_OK);
    const std::string message = zdf_error_message(nullptr);
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(ValidUtf8(message)) << zdf_test::Shown(message);
    EXPECT_NE(message.find(p.quoted), std::string::npos) << message;
  }
}

// Calls on a handle, with the printer refusing, answering bytes of its code
// page, or answering out of the protocol.
TEST(MessagesUtf8, OnAHandle) {
  HandleOnPty printer;
  zdf_printer* h = printer.handle;
  const std::string longShift = Repeat("ś", 20);
  zdf_datetime now{};
  zdf_identity identity{};
  const Path paths[] = {
      {"an item with a Polish quantity",
       [&] {
         zdf_item item{"CHLEB", "2ł", 'A', 100, 200, 0};
         return zdf_receipt_item(h, 1, &item);
       },
       "\"2ł\""},
      {"a text of broken UTF-8", [&] { return zdf_report_shift(h, 1, "\xC5\x82\xC5", "KASJER"); }, "shift"},
      {"a Polish text too long", [&] { return zdf_report_shift(h, 1, longShift.c_str(), "KASJER"); }, "shift"},
      {"a refusal with its Polish description",
       [&] {
         printer.peer.Answer("\x05", "\x60");
         printer.peer.Answer("\x1BP0#n\x1B\\", Framed("1#N20/"));
         return zdf_verdict(h);
       },
       "Błąd wartości BRUTTO"},
      {"a reply with bytes of the code page",
       [&] {
         printer.peer.Answer("\x1BP#c\x1B\\", Framed("1#C\xB3\xB9;"));
         return zdf_get_clock(h, &now);
       },
       "\\xB3\\xB9"},
      {"an identity with a byte no code page character",
       [&] {
         printer.peer.Answer("\x1BP#v\x1B\\", "\x1BP1#VZ\x81/1.0\x1B\\");
         return zdf_identity_query(h, &identity);
       },
       "0x81"},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    EXPECT_NE(p.call(), ZDF_OK);
    const std::string message = zdf_error_message(h);
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(ValidUtf8(message)) << zdf_test::Shown(message);
    EXPECT_NE(message.find(p.quoted), std::string::npos) << message;
  }
}

// A message longer than its buffer loses the character the cut would split,
// whatever the byte the cut falls on.
TEST(MessagesUtf8, AMessageCutToItsBufferEndsBeforeACharacter) {
  for (const std::string& letter : {std::string("ż"), std::string("€"), std::string("\xF0\x9F\x98\x80")}) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      const std::string text = std::string(shift, 'a') + Repeat(letter, 600);
      zdf::handle::Message message;
      message.Set("%s", text.c_str());
      std::string set = message.text;
      EXPECT_TRUE(ValidUtf8(set)) << shift;
      EXPECT_GE(set.size() + letter.size(), zdf::handle::kMessageSize - 1);
      message.Set("%s", "start ");
      message.Append("%s", text.c_str());
      EXPECT_TRUE(ValidUtf8(message.text)) << shift;
    }
  }
}

}  // namespace
