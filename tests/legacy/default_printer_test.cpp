// The legacy face's default printer object as loading the library leaves it.
#include <gtest/gtest.h>

#include "legacy/default_printer.h"
#include "os/comm_types.h"

using zdf::ThePrinter;

namespace {

TEST(PrinterObject, LoadingOpensNothingAndPreparesTheDefaults) {
  // The checks go through a reference, so a link opened or an error raised earlier on this object
  // would show here.
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_EQ(p.GetLink().StateFlags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kNullPort);
  // An unopened socket reads 0 here, whereas the serial side has its own null value, kNullPort.
  EXPECT_EQ(p.GetLink().Tcp().Socket(), 0);
  EXPECT_EQ(p.GetLink().Kind(), zdf::ChannelKind::kSerial);
  EXPECT_EQ(p.GetLink().Tcp().ReadTimeout(), 0);
  EXPECT_EQ(p.GetLink().Tcp().WriteTimeout(), 0);

  const zdf::DeviceControlBlock& c = p.GetLink().Serial().Config();
  EXPECT_EQ(c.DCBlength, 28u);
  EXPECT_EQ(c.BaudRate, 9600u);
  EXPECT_EQ(c.flags, zdf::dcb::kOutX);
  EXPECT_EQ(c.ByteSize, 8);
  EXPECT_EQ(c.Parity, 0);
  // In the Win32 encoding 0 means one stop bit, so this is 8 data bits, no parity, one stop bit.
  EXPECT_EQ(c.StopBits, 0);
  EXPECT_EQ(c.XonChar, 0x11);
  EXPECT_EQ(c.XoffChar, 0x13);
  const zdf::SerialTimeouts& t = p.GetLink().Serial().Timeouts();
  // By the Win32 rule, multiplier times bytes plus constant, a 10-byte read may take 4 * 10 + 5000
  // = 5040 ms.
  EXPECT_EQ(t.ReadIntervalTimeout, 400u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 4u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 5000u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 8u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 4u);
}

}  // namespace
