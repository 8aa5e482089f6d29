// The link's own record of its last failure, beside the legacy texts it
// leaves as they were: which step failed, the system's reason, and what was
// being opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/printer.h"
#include "legacy/default_printer.h"
#include "support/pty_printer.h"
#include "support/settings_for.h"
#include "support/tcp_peer.h"

using zdf::LinkFaultKind;
using zdf_test::PtyPrinter;
using zdf_test::SerialSettingsFor;
using zdf_test::TcpSettingsFor;

namespace {

TEST(LinkFault, SerialOpenFailuresKeepTheSystemsReason) {
  PtyPrinter held;
  int other = open(held.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  zdf_test::TempConfigDir dir("");
  const std::string regularFile = dir.Path() + "/ZORBIKDF.INI";
  struct Case {
    std::string device;
    int error;
    zdf::OsErrorKind cause;
  };
  const Case cases[] = {
      {"/dev/zdf-no-such-device", ENOENT, zdf::OsErrorKind::kNotFound},
      {regularFile, ENOTTY, zdf::OsErrorKind::kNotTerminal},
      {held.SlavePath(), EBUSY, zdf::OsErrorKind::kBusy},
  };
  for (const Case& c : cases) {
    zdf::FiscalPrinter p;
    zdf::LinkSettings settings = SerialSettingsFor(c.device);
    settings.portNumber = 4;
    EXPECT_EQ(p.GetLink().Open(settings), 0) << c.device;
    EXPECT_EQ(p.GetLink().Fault().kind, LinkFaultKind::kOpen) << c.device;
    EXPECT_EQ(p.GetLink().Fault().systemError, c.error) << c.device;
    EXPECT_EQ(p.GetLink().Fault().cause, c.cause) << c.device;
    EXPECT_STREQ(p.GetLink().Target(), c.device.c_str());
    // The legacy text is the one it always was.
    EXPECT_EQ(p.Errors().Flags(), 0x20u) << c.device;
    EXPECT_STREQ(p.Errors().Text(), "Error: OpenPort() failed\nTrying to open COM4: ") << c.device;
  }
  close(other);
}

TEST(LinkFault, TheLegacyOpenOfAMissingPortRecordsItsNumberAndTheReason) {
  zdf_test::TempConfigDir dir(zdf_test::DeviceSection(1, "/dev/zdf-no-such-device"));
  zdf::FiscalPrinter& p = zdf::ThePrinter();
  EXPECT_EQ(p.Connect(1), 0);
  EXPECT_STREQ(p.Errors().Text(), "Error: OpenPort() failed\nTrying to open COM1: ");
  EXPECT_EQ(p.GetLink().Fault().kind, LinkFaultKind::kOpen);
  EXPECT_EQ(p.GetLink().Fault().systemError, ENOENT);
  EXPECT_STREQ(p.GetLink().Target(), "/dev/zdf-no-such-device");
}

TEST(LinkFault, RemoteOpenFailuresAreRecordedHereAloneAndNameTheServer) {
  zdf_test::RefusingPort refusing;
  const std::string noSuchHost = std::string(64, 'x') + ".invalid";
  struct Case {
    zdf::LinkSettings settings;
    LinkFaultKind kind;
    std::string target;
  };
  const Case cases[] = {
      {TcpSettingsFor("127.0.0.1", refusing.Port()), LinkFaultKind::kConnectRefused,
       "127.0.0.1:" + std::to_string(refusing.Port())},
      {TcpSettingsFor(noSuchHost, 4001), LinkFaultKind::kUnknownHost, noSuchHost + ":4001"},
      {TcpSettingsFor("127.0.0.1", 0), LinkFaultKind::kBadSettings, "127.0.0.1:0"},
  };
  for (const Case& c : cases) {
    zdf::FiscalPrinter p;
    EXPECT_EQ(p.Connect(c.settings), 0) << c.target;
    EXPECT_EQ(p.GetLink().Fault().kind, c.kind) << c.target;
    EXPECT_STREQ(p.GetLink().Target(), c.target.c_str());
    EXPECT_EQ(p.Errors().Flags(), 0u) << "the legacy face records nothing for " << c.target;
    EXPECT_STREQ(p.Errors().Text(), "") << c.target;
  }
  zdf::FiscalPrinter p;
  p.Connect(cases[0].settings);
  EXPECT_EQ(p.GetLink().Fault().systemError, ECONNREFUSED);
  EXPECT_EQ(p.GetLink().Fault().cause, zdf::OsErrorKind::kRefused);
}

TEST(LinkFault, ReadFailuresTellATimeOutFromAClosedConnection) {
  zdf_test::TcpPeer peer;
  zdf::LinkSettings settings = TcpSettingsFor("127.0.0.1", peer.Port());
  settings.remote.readTimeout = 100;
  zdf::Link link;
  ASSERT_EQ(link.Open(settings), 1);
  std::uint8_t byte = 0;
  EXPECT_EQ(link.ReadByte(&byte), 0);
  EXPECT_EQ(link.Fault().kind, LinkFaultKind::kReadTimeout);
  EXPECT_EQ(link.Fault().systemError, 0);
  EXPECT_EQ(link.Fault().cause, zdf::OsErrorKind::kNone) << "the link counted this time-out, not the system";

  ASSERT_TRUE(peer.WaitConnections(1));
  peer.CloseNewest();
  EXPECT_EQ(link.ReadByte(&byte), 0);
  EXPECT_EQ(link.Fault().kind, LinkFaultKind::kConnectionClosed);
  EXPECT_STREQ(link.Errors().Text(), "Error: ReadByte() . . .\nError number: (0).");
  link.ClearFault();
  EXPECT_EQ(link.Fault().kind, LinkFaultKind::kNone);
  EXPECT_EQ(link.Close(), 1);
}

}  // namespace
