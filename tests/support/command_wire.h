// A test base that opens COM5 on a scripted pty printer
// and captures what each call writes.
#ifndef ZORBIKDF_TESTS_COMMAND_WIRE_H
#define ZORBIKDF_TESTS_COMMAND_WIRE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/printer.h"
#include "support/command_frame.h"
#include "support/pty_printer.h"

namespace zdf_test {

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
