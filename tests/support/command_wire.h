// A test base that opens COM5 on a scripted pty printer
// and captures what each call writes.
#ifndef ZORBIKDF_TESTS_COMMAND_WIRE_H
#define ZORBIKDF_TESTS_COMMAND_WIRE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "support/pty_printer.h"

namespace zdf_test {

// Compares a frame on the wire with the expected one byte for byte.
#define EXPECT_FRAME(actual, expected, what)                                             \
  EXPECT_EQ(actual, expected) << (what) << "\n  sent:     " << ::zdf_test::Shown(actual) \
                              << "\n  expected: " << ::zdf_test::Shown(expected)

// A call and the bytes it must put on the wire, whole.
struct WireCase {
  std::string what;
  std::function<int()> call;
  std::string wire;
};

// A call and the payload it must send, framed with its check sum.
struct PayloadCase {
  std::string what;
  std::function<int()> call;
  std::string payload;
};

class CommandWire : public ::testing::Test {
 protected:
  static constexpr int kPort = 5;

  void SetUp() override {
    ASSERT_EQ(p.GetLink().OpenPort(kPort), 1) << p.Errors().Text();
    // Answers that do not come fail fast.
    ASSERT_EQ(p.GetLink().SetReadTimeouts(300, 0), 1);
  }
  void TearDown() override { p.GetLink().Close(); }

  // Runs one call, which must report its frame written, and returns the
  // bytes that reached the printer (waiting for at least expectedSize).
  template <typename Call>
  std::string Wire(Call call, std::size_t expectedSize) {
    printer.ClearReceived();
    int result = call();
    EXPECT_EQ(result, 1) << p.Errors().Text();
    return printer.WaitReceived(expectedSize);
  }

  // Each call reports its frame written, puts exactly its bytes on the wire,
  // and records nothing.
  void ExpectWire(const std::vector<WireCase>& cases) {
    const std::uint32_t flagsBefore = p.Errors().Flags();
    for (const WireCase& c : cases) {
      printer.ClearReceived();
      EXPECT_EQ(c.call(), 1) << c.what;
      EXPECT_EQ(Hex(printer.WaitReceived(c.wire.size())), Hex(c.wire)) << c.what;
    }
    EXPECT_EQ(p.Errors().Flags(), flagsBefore) << p.Errors().Text();
  }

  // Each call reports its frame written and puts exactly its frame on the
  // wire; a mismatch is shown readably.
  void ExpectFrames(const WireCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_FRAME(Wire(cases[i].call, cases[i].wire.size()), cases[i].wire, cases[i].what);
    }
  }

  void ExpectPayloads(const std::vector<PayloadCase>& cases) {
    std::vector<WireCase> framed;
    for (const PayloadCase& c : cases) framed.push_back(WireCase{c.what, c.call, Framed(c.payload)});
    ExpectWire(framed);
  }

  PtyPrinter printer;
  TempConfigDir dir{DeviceSection(kPort, printer.SlavePath())};
  zdf::FiscalPrinter& p = zdf::ThePrinter();
};

}  // namespace zdf_test

#endif
