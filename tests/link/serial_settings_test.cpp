// The printer object as loading leaves it, and the guarded line settings.
#include <gtest/gtest.h>

#include <cstring>

#include "legacy/default_printer.h"
#include "link/comm_types.h"
#include "protocol/polish_letters.h"
#include "support/test_access.h"

using zdf::ThePrinter;

namespace {

TEST(PrinterObject, LoadingOpensNothingAndPreparesTheDefaults) {
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_EQ(p.GetLink().StateFlags(), zdf::STATE_TRACE | zdf::STATE_CONFIGURED);
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kNullPort);
  EXPECT_EQ(p.GetLink().Tcp().Socket(), 0);
  EXPECT_FALSE(p.GetLink().IsRemote());
  EXPECT_EQ(p.GetLink().Tcp().ReadTimeout(), 0);
  EXPECT_EQ(p.GetLink().Tcp().WriteTimeout(), 0);
  EXPECT_EQ(0, std::memcmp(p.WinPolishChars(), zdf::kWinPolishChars, 18));
  EXPECT_EQ(0, std::memcmp(p.MazPolishChars(), zdf::kMazPolishChars, 18));

  const zdf::DeviceControlBlock& c = p.GetLink().Serial().Config();
  EXPECT_EQ(c.DCBlength, 28u);
  EXPECT_EQ(c.BaudRate, 9600u);
  EXPECT_EQ(c.flags, zdf::dcb::kOutX);
  EXPECT_EQ(c.ByteSize, 8);
  EXPECT_EQ(c.Parity, 0);
  EXPECT_EQ(c.StopBits, 0);
  EXPECT_EQ(c.XonChar, 0x11);
  EXPECT_EQ(c.XoffChar, 0x13);
  const zdf::SerialTimeouts& t = p.GetLink().Serial().Timeouts();
  EXPECT_EQ(t.ReadIntervalTimeout, 400u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 4u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 5000u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 8u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 4u);
}

TEST(LineSettings, SettersAcceptOnlyTheirTables) {
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(p.GetLink().Serial().SetBaudRate(57600), 0x1u);
  EXPECT_EQ(p.GetLink().Serial().Config().BaudRate, 9600u);
  EXPECT_EQ(p.GetLink().Serial().SetBaudRate(115200), 0x1u);
  EXPECT_EQ(p.GetLink().Serial().SetBaudRate(256000), 0x1u);
  EXPECT_EQ(p.GetLink().Serial().Config().BaudRate, 256000u);
  // The write time-out constant follows the rate at the next SetDefaults only.
  EXPECT_EQ(p.GetLink().Serial().Timeouts().WriteTotalTimeoutConstant, 4u);

  EXPECT_EQ(p.GetLink().Serial().SetParity(2), 0x1u);
  EXPECT_EQ(p.GetLink().Serial().Config().Parity, 2);
  EXPECT_NE(p.GetLink().Serial().Config().flags & zdf::dcb::kParity, 0u);
  EXPECT_EQ(p.GetLink().Serial().SetParity(5), 0x3u);
  EXPECT_EQ(p.GetLink().Serial().Config().Parity, 2);
  EXPECT_EQ(p.GetLink().Serial().SetParity(0), 0x3u);
  EXPECT_EQ(p.GetLink().Serial().Config().flags & zdf::dcb::kParity, 0u);

  EXPECT_EQ(p.GetLink().Serial().SetStopBits(1), 0x3u);
  EXPECT_EQ(p.GetLink().Serial().Config().StopBits, 1);
  EXPECT_EQ(p.GetLink().Serial().SetStopBits(3), 0x7u);
  EXPECT_EQ(p.GetLink().Serial().SetByteSize(0), 0xFu);
  EXPECT_EQ(p.GetLink().Serial().Config().ByteSize, 8);
  EXPECT_EQ(p.GetLink().Serial().SetByteSize(7), 0xFu);
  EXPECT_EQ(p.GetLink().Serial().Config().ByteSize, 7);
  EXPECT_STREQ(p.Errors().Text(), "");

  // SetDefaults brings the one configuration back and keeps the platform's bits.
  zdf::TestAccess::Config(p.GetLink().Serial()).flags |= 0x80000000u;
  EXPECT_EQ(p.GetLink().Serial().SetDefaults(), 0xFu);
  EXPECT_EQ(p.GetLink().Serial().Config().BaudRate, 9600u);
  EXPECT_EQ(p.GetLink().Serial().Config().ByteSize, 8);
  EXPECT_EQ(p.GetLink().Serial().Config().flags, zdf::dcb::kOutX | 0x80000000u);
}

}  // namespace
