// Printer objects beside the legacy face's default one: made anywhere, they
// start as it does, and two of them share nothing.
#include <gtest/gtest.h>

#include <termios.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/printer.h"
#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "support/pty_printer.h"
#include "support/settings_for.h"

using zdf_test::Hex;
using zdf_test::PtyPrinter;
using zdf_test::SerialSettingsFor;

namespace {

const std::string kStatusQuery = "\x1BP0#s\x1B\\";
const std::string kStatusReply = "\x1BP1;0;0;0;0;0;0;0;1/0/0/0/\x1B\\";
const std::string kConnectSequence = "\x18" + zdf_test::Framed("0$e") + kStatusQuery;

// Every member as the freshly loaded library's static object has it.
void ExpectFreshlyMade(const zdf::FiscalPrinter& p, const char* where) {
  const zdf::Link& link = p.GetLink();
  EXPECT_EQ(p.Errors().Flags(), 0u) << where;
  EXPECT_STREQ(p.Errors().Text(), "") << where;
  EXPECT_EQ(link.StateFlags(), 0u) << where;
  EXPECT_EQ(link.Serial().Handle(), zdf::kNullPort) << where;
  EXPECT_EQ(link.Tcp().Socket(), 0) << where;
  EXPECT_EQ(link.Kind(), zdf::ChannelKind::kSerial) << where;
  EXPECT_EQ(link.Tcp().ReadTimeout(), 0) << where;
  EXPECT_EQ(link.Fault().kind, zdf::LinkFaultKind::kNone) << where;
  EXPECT_STREQ(link.Target(), "") << where;
  // The flags are read before they are set: only the table's own bit.
  EXPECT_EQ(link.Serial().Config().flags, zdf::dcb::kOutX) << where;
  EXPECT_EQ(link.Serial().Config().wReserved, 0) << where;
}

TEST(PrinterObjects, OneMadeOverUsedMemoryStartsAsTheDefaultObject) {
  ExpectFreshlyMade(zdf::ThePrinter(), "the default object");
  alignas(zdf::FiscalPrinter) unsigned char area[sizeof(zdf::FiscalPrinter)];
  std::memset(area, 0xA5, sizeof area);
  zdf::FiscalPrinter* p = new (area) zdf::FiscalPrinter;
  ExpectFreshlyMade(*p, "an object made over used memory");
  p->~FiscalPrinter();
}

// Puts a speed on a slave that the open replaces and the close must restore.
void SetSpeed(int fd, speed_t speed) {
  struct termios t;
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

speed_t SpeedOf(int fd) {
  struct termios t;
  tcgetattr(fd, &t);
  return cfgetospeed(&t);
}

TEST(PrinterObjects, TwoPrintersOnTwoPortsAreIndependent) {
  PtyPrinter lineA;
  PtyPrinter lineB;
  SetSpeed(lineA.SlaveFd(), B19200);
  SetSpeed(lineB.SlaveFd(), B4800);
  auto a = std::make_unique<zdf::FiscalPrinter>();
  auto b = std::make_unique<zdf::FiscalPrinter>();
  lineA.Answer(kStatusQuery, kStatusReply);
  lineB.Answer(kStatusQuery, kStatusReply);
  // Both open at once, from settings alone: no file, no working directory.
  ASSERT_EQ(a->Connect(SerialSettingsFor(lineA.SlavePath())), 1) << a->Errors().Text();
  ASSERT_EQ(b->Connect(SerialSettingsFor(lineB.SlavePath())), 1) << b->Errors().Text();
  EXPECT_EQ(Hex(lineA.WaitReceived(kConnectSequence.size())), Hex(kConnectSequence));
  EXPECT_EQ(Hex(lineB.WaitReceived(kConnectSequence.size())), Hex(kConnectSequence));
  EXPECT_STREQ(a->GetLink().Target(), lineA.SlavePath().c_str());
  lineA.ClearReceived();
  lineB.ClearReceived();

  // Each command reaches its own printer only.
  ASSERT_EQ(a->TrsLnSmp(1, "BREAD", "2", 'A', 350, 700), 1);
  ASSERT_EQ(b->Feed(3), 1);
  const std::string line = zdf_test::Framed("1$lBREAD\r2\rA/3.50/7/");
  const std::string feed = zdf_test::Framed("3#l");
  EXPECT_EQ(Hex(lineA.WaitReceived(line.size())), Hex(line));
  EXPECT_EQ(Hex(lineB.WaitReceived(feed.size())), Hex(feed));

  // A's failure is recorded in A alone; A's time-outs are A's.
  ASSERT_EQ(a->GetLink().SetReadTimeouts(100, 0), 1);
  EXPECT_EQ(a->ErNRq(), 0xFFu);
  EXPECT_EQ(a->Errors().Flags(), 0x40u);
  EXPECT_EQ(a->GetLink().Fault().kind, zdf::LinkFaultKind::kReadTimeout);
  EXPECT_EQ(b->Errors().Flags(), 0u);
  EXPECT_STREQ(b->Errors().Text(), "");
  EXPECT_EQ(b->GetLink().Fault().kind, zdf::LinkFaultKind::kNone);
  EXPECT_EQ(b->GetLink().Serial().Timeouts().ReadTotalTimeoutConstant, 5000u);
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u) << "the default object saw nothing";

  // Each close puts back its own port's line.
  EXPECT_EQ(a->Disconnect(), 1);
  EXPECT_EQ(SpeedOf(lineA.SlaveFd()), static_cast<speed_t>(B19200));
  EXPECT_EQ(SpeedOf(lineB.SlaveFd()), static_cast<speed_t>(B9600)) << "B is still open";
  EXPECT_EQ(b->Disconnect(), 1);
  EXPECT_EQ(SpeedOf(lineB.SlaveFd()), static_cast<speed_t>(B4800));
  EXPECT_EQ(b->Errors().Flags(), 0u) << b->Errors().Text();
}

TEST(PrinterObjects, TwoPrintersCannotHoldOnePort) {
  PtyPrinter line;
  zdf::FiscalPrinter a;
  zdf::FiscalPrinter b;
  ASSERT_EQ(a.GetLink().Open(SerialSettingsFor(line.SlavePath())), 1);
  EXPECT_EQ(b.GetLink().Open(SerialSettingsFor(line.SlavePath())), 0);
  EXPECT_EQ(b.GetLink().Fault().kind, zdf::LinkFaultKind::kOpen);
  EXPECT_EQ(b.GetLink().Fault().systemError, EBUSY);
  EXPECT_EQ(a.Errors().Flags(), 0u);
  EXPECT_EQ(a.GetLink().Close(), 1);
  EXPECT_EQ(b.GetLink().Open(SerialSettingsFor(line.SlavePath())), 1) << "free again once A let go";
  EXPECT_EQ(b.GetLink().Close(), 1);
}

}  // namespace
