// What the printer should see for a command: its frame worked out here, apart
// from the library, and a test base that opens COM5 on a scripted pty printer
// and captures what each call writes.
#ifndef ZORBIKDF_TESTS_COMMAND_WIRE_H
#define ZORBIKDF_TESTS_COMMAND_WIRE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/printer.h"
#include "support/pty_printer.h"

namespace zdf_test {

inline unsigned CheckSumOf(const std::string& payload) {
  unsigned sum = 0xFF;
  for (unsigned char c : payload) sum ^= c;
  return sum;
}

// ESC 'P', payload, two upper-case hex digits, ESC '\'.
inline std::string Framed(const std::string& payload) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", CheckSumOf(payload));
  return "\x1BP" + payload + digits + "\x1B\\";
}

// As Framed, with the sum in lower case and without a leading zero.
inline std::string ShortFramed(const std::string& payload) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%x", CheckSumOf(payload));
  return "\x1BP" + payload + digits + "\x1B\\";
}

// Printable form of a frame for failure messages: ESC as \e, CR as \r, other
// control and high bytes as \xNN.
inline std::string Shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7F) {
      char cell[5];
      std::snprintf(cell, sizeof cell, "\\x%02X", c);
      out += cell;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

class CommandWire : public ::testing::Test {
 protected:
  static constexpr int kPort = 5;

  void SetUp() override { ASSERT_EQ(zdf::ThePrinter().OpenPort(kPort), 1) << zdf::ThePrinter().lastError; }
  void TearDown() override { zdf::ThePrinter().ClosePort(); }

  // Runs one call, which must report its frame written, and returns the
  // bytes that reached the printer (waiting for at least expectedSize).
  template <typename Call>
  std::string Wire(Call call, std::size_t expectedSize) {
    printer.ClearReceived();
    int result = call();
    EXPECT_EQ(result, 1) << zdf::ThePrinter().lastError;
    return printer.WaitReceived(expectedSize);
  }

  PtyPrinter printer;
  TempConfigDir dir{DeviceSection(kPort, printer.SlavePath())};
};

// Compares a frame on the wire with the expected one byte for byte.
#define EXPECT_FRAME(actual, expected, what)                                             \
  EXPECT_EQ(actual, expected) << (what) << "\n  sent:     " << ::zdf_test::Shown(actual) \
                              << "\n  expected: " << ::zdf_test::Shown(expected)

}  // namespace zdf_test

#endif
