// The connection sequence and the control-byte exchanges, against a scripted
// printer on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "legacy/default_printer.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::DeviceSection;
using zdf_test::Hex;
using zdf_test::PtyPrinter;
using zdf_test::TempConfigDir;

namespace {

// The check sum 8E is 0xFF XOR '0' XOR '$' XOR 'e'. The two queries below carry none.
constexpr char kCancelFrame[] = "\x1BP0$e8E\x1B\\";
constexpr char kStatusQuery[] = "\x1BP0#s\x1B\\";
constexpr char kErrorQuery[] = "\x1BP0#n\x1B\\";
constexpr char kStatusReply[] = "\x1BP1;0;0;0;0;0;0;0;1/0/0/0/\x1B\\";
// The literal is split because 'd' is a hexadecimal digit: joined, it would be read as part of the
// escape \xB9.
const std::string kReadWriteFailed = "B\xB3\xB9" "d zapisu do portu...";

class Connection : public ::testing::Test {
 protected:
  PtyPrinter printer;
  // Must be declared after printer: members are initialised in that order, and the port 5 section
  // needs the slave path.
  TempConfigDir dir{DeviceSection(5, printer.SlavePath())};
  // The one printer object behind the exported calls, so its error flags and link state can be
  // read directly.
  zdf::FiscalPrinter& p = ThePrinter();

  // Connects through the whole start-up exchange, then shortens the read
  // time-out so that missing answers fail fast.
  void ConnectAnswered() {
    // The answer is queued before the connect, because DfConnect waits for it and does not return
    // in between.
    printer.Answer(kStatusQuery, kStatusReply);
    ASSERT_EQ(DfConnect(5), 1) << p.Errors().Text();
    ASSERT_EQ(DfSetRTimeouts(300, 0), 1);
    // Drops the start-up bytes, so that a test sees only what its own calls send.
    printer.ClearReceived();
  }
};

// The expected 17 bytes are CAN, the 9 byte cancel frame and the 7 byte status query, in that
// order. Disconnecting twice is allowed and returns 1 both times.
TEST_F(Connection, ConnectSendsCanCancelAndStatusQueryByteForByte) {
  printer.Answer(kStatusQuery, kStatusReply);
  ASSERT_EQ(DfConnect(5), 1) << p.Errors().Text();
  std::string expected = std::string("\x18") + kCancelFrame + kStatusQuery;
  EXPECT_EQ(Hex(printer.WaitReceived(expected.size())), Hex(expected));
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_EQ(DfDisconnect(), 1);
}

// 261 has the low byte 5 and connects; 256 has the low byte 0, which is no port.
TEST_F(Connection, OnlyTheLowByteOfThePortCounts) {
  printer.Answer(kStatusQuery, kStatusReply);
  EXPECT_EQ(DfConnect(256 + 5), 1) << p.Errors().Text();
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_EQ(DfConnect(256), 0);
  EXPECT_EQ(p.Errors().Flags(), 0u) << "port 0 is refused before anything is recorded";
}

// One status reply is queued for each of the two connects.
TEST_F(Connection, ASecondConnectWithoutDisconnectWorks) {
  printer.Answer(kStatusQuery, kStatusReply);
  printer.Answer(kStatusQuery, kStatusReply);
  ASSERT_EQ(DfConnect(5), 1);
  zdf::PortHandle first = p.GetLink().Serial().Handle();
  ASSERT_EQ(DfConnect(5), 1) << p.Errors().Text();
  // The system hands out the lowest free descriptor, so the same number again means that the old
  // one was closed before the new one was opened.
  EXPECT_EQ(p.GetLink().Serial().Handle(), first) << "the first descriptor was closed and reused";
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
  EXPECT_EQ(DfDisconnect(), 1);
  // fcntl gives -1 only when the descriptor is no longer open.
  EXPECT_EQ(fcntl(static_cast<int>(first), F_GETFD), -1) << "nothing left open";
}

// Does not use ConnectAnswered, since the start-up read time-out of about five seconds is itself
// measured here. The lower limit allows for a timer that fires slightly early, the upper one for a
// slow machine.
TEST_F(Connection, ConnectWithoutAReplyTakesOneReadTimeOutAndLeavesTheLinkOpen) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DfConnect(5), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 4900);
  EXPECT_LT(ms, 7000);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
  EXPECT_NE(p.GetLink().StateFlags() & zdf::STATE_OPEN, 0u);
  // The open link still carries commands.
  EXPECT_EQ(DfBel(), 1);
  // The bytes are CAN, the cancel frame, the status query and then BEL, so the last of the 18 must
  // be 0x07.
  EXPECT_EQ(printer.WaitReceived(1 + 9 + 7 + 1).back(), '\x07');
}

TEST_F(Connection, ConnectToAMissingPortWritesNothing) {
  dir.Rewrite(DeviceSection(5, "/dev/zdf-no-such-device"));
  EXPECT_EQ(DfConnect(5), 0);
  EXPECT_EQ(p.Errors().Flags(), 0x20u);
  EXPECT_STREQ(p.Errors().Text(), "Error: OpenPort() failed\nTrying to open COM5: ");
  // Waits 200 ms for a byte that must not come.
  EXPECT_EQ(printer.WaitReceived(1, 200), "");
}

// A status whose high half is 6 is returned as its low half only, so 0x6C gives 0x0C, while 0x45
// and 0x92 come back whole. In these cases DfLastCmdOk follows bit 0x04: set in 0x6C, 0x45 and
// 0x6F, clear in 0x68, 0x60 and 0x92.
TEST_F(Connection, EnqInterpretsTheStatusByte) {
  ConnectAnswered();
  struct Case {
    char status;
    int enq;
    int lastOk;
  };
  const Case cases[] = {
      {'\x6C', 0x0C, 1}, {'\x68', 0x08, 0}, {'\x45', 0x45, 1}, {'\x60', 0x00, 0}, {'\x6F', 0x0F, 1}, {'\x92', 0x92, 0},
  };
  for (const Case& c : cases) {
    printer.Answer("\x05", std::string(1, c.status));
    EXPECT_EQ(DfENQ(), c.enq) << Hex(std::string(1, c.status));
    // DfLastCmdOk asks the printer again, so it needs an answer of its own.
    printer.Answer("\x05", std::string(1, c.status));
    EXPECT_EQ(DfLastCmdOk(), c.lastOk) << Hex(std::string(1, c.status));
  }
  EXPECT_EQ(p.Errors().Flags(), 0x100u);
  EXPECT_STREQ(p.Errors().Text(), "Error executing last command. . .");
}

// DfENQ returns 0xFF when nothing came. That value has bit 0x04 set, so taking it for a status
// would report success.
TEST_F(Connection, LastCmdOkIsNoSuccessWhenNoStatusCame) {
  ConnectAnswered();
  EXPECT_EQ(DfENQ(), 0xFF);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_EQ(DfLastCmdOk(), 0);
  EXPECT_EQ(p.Errors().Flags(), 0x40u) << "nothing beyond the failed read is recorded";
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
}

TEST_F(Connection, DleBelAndCanAreSingleBytes) {
  ConnectAnswered();
  printer.Answer("\x10", "\xA7");
  // The byte comes back as 167, not as a negative number.
  EXPECT_EQ(DfDLE(), 0xA7);
  EXPECT_EQ(DfBel(), 1);
  EXPECT_EQ(DfCAN(), 1);
  EXPECT_EQ(Hex(printer.WaitReceived(3)), Hex("\x10\x07\x18"));
  EXPECT_EQ(DfDLE(), 0xFF) << "no answer";
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
}

TEST_F(Connection, StatusQueryReturnsTheRawReply) {
  ConnectAnswered();
  printer.Answer(kStatusQuery, kStatusReply);
  // Room for 257 reply bytes and the zero, then 8 guard bytes that must keep 0x55.
  char buffer[258 + 8];
  std::memset(buffer, 0x55, sizeof buffer);
  int count = DfFStRq(buffer);
  ASSERT_EQ(count, static_cast<int>(std::strlen(kStatusReply)));
  EXPECT_STREQ(buffer, kStatusReply);
  // A reply longer than the limit fills exactly 257 bytes and a zero.
  printer.Answer(kStatusQuery, std::string(300, 'r'));
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(DfFStRq(buffer), 257);
  EXPECT_EQ(buffer[257], '\0');
  EXPECT_EQ(buffer[258], 0x55);
}

// The number keeps its low byte, so 300 gives 44, and a leading zero does not make it octal. A
// reply without digits after N gives 0xFF.
TEST_F(Connection, ErrorNumberQuery) {
  ConnectAnswered();
  struct Case {
    std::string reply;
    int number;
  };
  const Case cases[] = {
      {"\x1BP1#N5;\x1B\\", 5},    {"\x1BP1#N12;\x1B\\", 12}, {"\x1BP1#N300;\x1B\\", 44},
      {"\x1BP1#NX;\x1B\\", 0xFF}, {"\x1BP1#N\x1B\\", 0xFF},   {"\x1B\\", 0xFF},
      {"\x1BP1#N07;\x1B\\", 7},
  };
  for (const Case& c : cases) {
    printer.Answer(kErrorQuery, c.reply);
    EXPECT_EQ(DfErNRq(), c.number) << Hex(c.reply);
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << "an unparsable reply records nothing";
  EXPECT_EQ(Hex(printer.Received().substr(0, 7)), Hex(kErrorQuery));
}

// The flag is 0x40 as for a missing ENQ answer, but the text is another one.
TEST_F(Connection, ErrorNumberQueryWithoutReply) {
  ConnectAnswered();
  EXPECT_EQ(DfErNRq(), 0xFF);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  EXPECT_STREQ(p.Errors().Text(), "B\xB3\xB9" "d odczytu z portu...");
}

// The order of calls matters, because the flags add up: DfDLE sets 0x200 and DfErNRq adds 0x60,
// which makes 0x260.
TEST_F(Connection, WriteFailuresOnAHungUpPeer) {
  ConnectAnswered();
  printer.HangUp();
  // Gives the hang-up time to reach the port before the first write.
  usleep(50000);
  EXPECT_EQ(DfBel(), 0);
  EXPECT_EQ(DfCAN(), 0);
  EXPECT_EQ(DfENQ(), 0xFF);
  EXPECT_EQ(p.Errors().Flags(), 0u) << "failed writes of single bytes record no value";
  EXPECT_EQ(DfDLE(), 0xFF);
  EXPECT_EQ(p.Errors().Flags(), 0x200u);
  EXPECT_STREQ(p.Errors().Text(), "Cannot communicate with printer. . .");
  EXPECT_EQ(DfErNRq(), 0xFF);
  EXPECT_EQ(p.Errors().Flags(), 0x260u);
  EXPECT_EQ(std::string(p.Errors().Text()), kReadWriteFailed);
  // The status query still tries to read after its failed write.
  char buffer[258];
  EXPECT_EQ(DfFStRq(buffer), -1);
  EXPECT_EQ(p.Errors().Flags(), 0x260u | 0x40u);
  // Bit 0x40 was already set, so only the new start of the text shows that the read was tried.
  EXPECT_EQ(std::string(p.Errors().Text()).rfind("Error: ReadByte() . . .\n", 0), 0u) << p.Errors().Text();
  EXPECT_EQ(DfDisconnect(), 1);
}

// Same results as on a hung-up line, but here no port was ever opened, and the calls must not open
// one.
TEST(ConnectionWithoutLink, EveryExchangeFailsAtItsFirstAccess) {
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(DfBel(), 0);
  EXPECT_EQ(DfCAN(), 0);
  EXPECT_EQ(DfENQ(), 0xFF);
  EXPECT_EQ(DfLastCmdOk(), 0);
  EXPECT_EQ(p.Errors().Flags(), 0u);
  EXPECT_EQ(DfDLE(), 0xFF);
  EXPECT_EQ(DfErNRq(), 0xFF);
  char buffer[258];
  EXPECT_EQ(DfFStRq(buffer), -1);
  EXPECT_EQ(p.Errors().Flags(), 0x260u | 0x40u);
  EXPECT_EQ(p.GetLink().Serial().Handle(), zdf::kNullPort) << "nothing was opened";
}

// The disconnect returns 1 although it sets all 16 flag bits, so its result says nothing about
// errors.
TEST(ConnectionWithoutLink, DisconnectBeforeConnect) {
  EXPECT_EQ(DfDisconnect(), 1);
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0xFFFFu);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "Error: SetCommTimeouts() failed!");
  EXPECT_EQ(DfDisconnect(), 1);
}

}  // namespace
