// The serial channel through a real pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "legacy/default_printer.h"
#include "protocol/reply.h"
#include "support/pty_printer.h"
#include "support/test_access.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::Bytes;
using zdf_test::DeviceSection;
using zdf_test::Hex;
using zdf_test::PtyPrinter;
using zdf_test::TempConfigDir;

namespace {

constexpr int kPort = 5;

class SerialLink : public ::testing::Test {
 protected:
  PtyPrinter printer;
  TempConfigDir dir{DeviceSection(kPort, printer.SlavePath())};
  zdf::FiscalPrinter& p = ThePrinter();

  std::int64_t TimedReadMs(std::uint8_t* buffer, std::int32_t limit, std::int32_t* result) {
    auto start = std::chrono::steady_clock::now();
    *result = zdf::ReadFrame(p.GetLink(), buffer, limit);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST_F(SerialLink, OpenAppliesThePrinterSettingsAndCloseRestoresTheOldOnes) {
  struct termios before;
  ASSERT_EQ(tcgetattr(printer.SlaveFd(), &before), 0);
  before.c_iflag |= ICRNL | IXOFF;
  before.c_oflag |= OPOST | ONLCR;
  before.c_lflag |= ICANON | ECHO | ISIG;
  before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB;
  cfsetispeed(&before, B19200);
  cfsetospeed(&before, B19200);
  ASSERT_EQ(tcsetattr(printer.SlaveFd(), TCSANOW, &before), 0);
  ASSERT_EQ(tcgetattr(printer.SlaveFd(), &before), 0);

  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  EXPECT_NE(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  EXPECT_GT(p.GetLink().Serial().Handle(), 2);
  struct termios open;
  ASSERT_EQ(tcgetattr(printer.SlaveFd(), &open), 0);
  EXPECT_EQ(cfgetospeed(&open), static_cast<speed_t>(B9600));
  EXPECT_EQ(open.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(open.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(open.c_cflag & CLOCAL, 0u);
  EXPECT_NE(open.c_iflag & IXON, 0u) << "XON/XOFF honoured on output";
  EXPECT_EQ(open.c_iflag & (IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(open.c_oflag & OPOST, 0u);
  EXPECT_EQ(open.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();

  EXPECT_EQ(p.GetLink().Close(), 1);
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kNullPort);
  EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  struct termios after;
  ASSERT_EQ(tcgetattr(printer.SlaveFd(), &after), 0);
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B19200));
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

TEST_F(SerialLink, BytesPassTheLineUnaltered) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // XON and XOFF from the library's side are data; only the printer's pause output.
  ASSERT_EQ(p.GetLink().WriteBlock(all.data(), static_cast<std::uint32_t>(all.size())), 1);
  EXPECT_EQ(Hex(printer.WaitReceived(all.size())), Hex(all));

  std::string reply = Bytes({0x0D, 0x0A, 0x00, 0x7F, 0xFF, 0x03, 0x1B, 0x5C});
  printer.Send(reply);
  std::uint8_t buffer[32];
  ASSERT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 16), 8);
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(buffer), 8)), Hex(reply));
  EXPECT_EQ(buffer[8], 0);
}

TEST_F(SerialLink, ReadFrameStopsAtTheClosingPairOrTheLimit) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  std::uint8_t buffer[128];
  std::memset(buffer, 0xAA, sizeof buffer);
  printer.Send(std::string(100, 'x'));
  ASSERT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 64), 65);
  EXPECT_EQ(buffer[64], 'x');
  EXPECT_EQ(buffer[65], 0);
  EXPECT_EQ(buffer[66], 0xAA);

  // A backslash alone does not end a reply; ESC and backslash do.
  p.GetLink().WriteBlock("q", 1);  // the next write drops the 35 unread bytes
  printer.Send("\\ab\x1B\\rest");
  EXPECT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 64), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "\\ab\x1B\\");
  p.GetLink().WriteBlock("q", 1);
  printer.Send("\x1B\\");
  EXPECT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 64), 2);
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

TEST_F(SerialLink, AMissingClosingPairEndsAfterOneReadTimeOut) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_EQ(DfSetRTimeouts(300, 0), 1);
  std::uint8_t buffer[64];
  std::memset(buffer, 0xAA, sizeof buffer);
  printer.Send("abc\x1B");
  std::int32_t result = 0;
  std::int64_t ms = TimedReadMs(buffer, 32, &result);
  EXPECT_EQ(result, -1);
  EXPECT_GE(ms, 280);
  EXPECT_LT(ms, 1500);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abc\x1B");
  EXPECT_EQ(buffer[4], 0xAA) << "no terminating zero after a failed read";
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
}

TEST_F(SerialLink, ReadTimeOutsLastUntilTheNextOpen) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  EXPECT_EQ(p.GetLink().Serial().Timeouts().ReadTotalTimeoutConstant, 5000u);
  ASSERT_EQ(DfSetRTimeouts(200, 100), 1);
  std::uint8_t buffer[4];
  std::int32_t result = 0;
  std::int64_t ms = TimedReadMs(buffer, 2, &result);
  EXPECT_EQ(result, -1);
  EXPECT_GE(ms, 280);  // constant plus one byte's multiplier
  EXPECT_LT(ms, 1500);
  p.GetLink().Close();
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  EXPECT_EQ(p.GetLink().Serial().Timeouts().ReadTotalTimeoutConstant, 5000u);
  EXPECT_EQ(p.GetLink().Serial().Timeouts().ReadTotalTimeoutMultiplier, 4u);
}

TEST_F(SerialLink, NoTotalReadTimeOutIsAnImmediateOne) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  ASSERT_EQ(DfSetRTimeouts(0, 0), 1);
  std::uint8_t buffer[4];
  std::int32_t result = 0;
  EXPECT_LT(TimedReadMs(buffer, 2, &result), 200);
  EXPECT_EQ(result, -1);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
  // A byte already waiting is still read.
  printer.Send("\x1B\\");
  usleep(100000);
  EXPECT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 2), 2);
}

TEST_F(SerialLink, EveryWriteDiscardsUnreadInput) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  printer.Send("stale reply\x1B\\");
  printer.WaitReceived(0, 100);
  usleep(100000);
  printer.Answer("ask", "fresh\x1B\\");
  ASSERT_EQ(p.GetLink().WriteBlock("ask", 3), 1);
  std::uint8_t buffer[64];
  ASSERT_EQ(zdf::ReadFrame(p.GetLink(), buffer, 60), 7);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "fresh\x1B\\");
}

TEST_F(SerialLink, ClearInAndOutBuffWorkOnTheOpenPort) {
  EXPECT_EQ(DfClearInBuff(), 0);
  EXPECT_EQ(DfClearOutBuff(), 0);
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  printer.Send("junk");
  usleep(100000);
  EXPECT_EQ(DfClearInBuff(), 1);
  EXPECT_EQ(DfClearOutBuff(), 1);
  ASSERT_EQ(DfSetRTimeouts(100, 0), 1);
  std::uint8_t byte;
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0) << "the input was discarded";
}

TEST_F(SerialLink, WriteToAHungUpPeerFails) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  printer.HangUp();
  usleep(50000);
  EXPECT_EQ(p.GetLink().WriteBlock("0#r", 3), 0);
  std::uint8_t byte;
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);
  EXPECT_NE(p.Errors().Flags() & 0x40u, 0u);
  EXPECT_EQ(std::string(p.Errors().Text()).rfind("Error: ReadByte() . . .\nError number: (", 0), 0u) << p.Errors().Text();
  EXPECT_EQ(p.GetLink().Close(), 1);
}

TEST_F(SerialLink, AWriteThatTheTimeOutCutsShortIsAFailure) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  // The printer holds the line with XOFF and never releases it.
  printer.Send("\x13");
  usleep(100000);
  std::string block(64, 'B');
  auto start = std::chrono::steady_clock::now();
  // Fill the pty until the kernel stops taking bytes; then a bounded write
  // must give up within 8 ms per byte plus the constant.
  int result = p.GetLink().WriteBlock(block.data(), static_cast<std::uint32_t>(block.size()));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result, 0);
  EXPECT_LE(ms, 8 * 64 + 4 + 500);
  EXPECT_EQ(std::string(p.Errors().Text()).rfind("Probable Write Timeout: Total of ", 0), 0u) << p.Errors().Text();
  EXPECT_EQ(p.Errors().Flags(), 0u);
}

TEST_F(SerialLink, APortHeldByAnotherOpenerIsRefused) {
  int other = open(printer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(p.GetLink().OpenPort(kPort), 0);
  EXPECT_EQ(p.Errors().Flags(), 0x20u);
  EXPECT_STREQ(p.Errors().Text(), "Error: OpenPort() failed\nTrying to open COM5: ");
  close(other);
}

TEST_F(SerialLink, OpeningAnOpenLinkClosesItFirst) {
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1);
  zdf::PortHandle first = p.GetLink().Serial().Handle();
  ASSERT_EQ(p.GetLink().OpenPort(kPort), 1) << p.Errors().Text();
  // The first descriptor was released and reused, not leaked.
  EXPECT_EQ(p.GetLink().Serial().Handle(), first);
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
  EXPECT_EQ(fcntl(static_cast<int>(first), F_GETFD), FD_CLOEXEC) << "descriptor is close-on-exec";
}

struct NoPortCase {
  const char* name;
  int port;
};

TEST(SerialLinkWithoutPort, OpenOutsideTheRangeChangesNothing) {
  zdf::FiscalPrinter& p = ThePrinter();
  for (int port : {0, 256, -1, 1000}) {
    EXPECT_EQ(p.GetLink().OpenPort(port), 0) << port;
  }
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_STREQ(p.Errors().Text(), "");
  EXPECT_EQ(p.GetLink().StateFlags(), 0u);
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kNullPort);
}

TEST(SerialLinkWithoutPort, AMissingPortRecordsItsNumber) {
  TempConfigDir dir(DeviceSection(7, "/dev/zdf-no-such-device"));
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(p.GetLink().OpenPort(7), 0);
  EXPECT_EQ(p.Errors().Flags(), 0x20u);
  EXPECT_STREQ(p.Errors().Text(), "Error: OpenPort() failed\nTrying to open COM7: ");
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kInvalidPort);
  EXPECT_EQ(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  // Closing after the failed open meets the invalid handle.
  EXPECT_EQ(p.GetLink().Close(), 1);
  EXPECT_EQ(p.Errors().Flags(), 0x30u);
  EXPECT_STREQ(p.Errors().Text(), "Error: Invalid port handle");
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kNullPort);
}

TEST(SerialLinkWithoutPort, ARegularFileIsNoSerialPort) {
  TempConfigDir dir(DeviceSection(3, "ZORBIKDF.INI"));
  EXPECT_EQ(ThePrinter().GetLink().OpenPort(3), 0);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0x20u);
}

TEST(SerialLinkWithoutPort, CloseBeforeAnyOpenFailsAtTheNullHandle) {
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(p.GetLink().Close(), 1);
  EXPECT_EQ(p.Errors().Flags(), 0xFFFFu);
  EXPECT_STREQ(p.Errors().Text(), "Error: SetCommTimeouts() failed!");
}

TEST(SerialLinkWithoutPort, NoOperationReachesADescriptorItDoesNotHold) {
  zdf::FiscalPrinter& p = ThePrinter();
  std::uint8_t byte = 0;
  EXPECT_EQ(p.GetLink().WriteBlock("x", 1), 0);
  EXPECT_EQ(p.Errors().Flags(), 0u) << "a failed purge records nothing";
  EXPECT_EQ(p.GetLink().ReadByte(&byte), 0);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_EQ(std::string(p.Errors().Text()).rfind("Error: ReadByte() . . .\nError number: (", 0), 0u);
  EXPECT_EQ(DfClearInBuff(), 0);
  EXPECT_EQ(DfClearOutBuff(), 0);
  EXPECT_EQ(DfSetRTimeouts(10, 10), 0);
  // Even a handle naming a descriptor the process has open is not used.
  zdf::TestAccess::SetHandle(p.GetLink().Serial(), 0);
  EXPECT_EQ(p.GetLink().WriteBlock("x", 1), 0);
  zdf::TestAccess::SetHandle(p.GetLink().Serial(), 1);
  EXPECT_EQ(p.GetLink().WriteBlock("x", 1), 0);
  EXPECT_EQ(DfClearInBuff(), 0);
  zdf::TestAccess::SetHandle(p.GetLink().Serial(), zdf::kNullPort);
}

}  // namespace
