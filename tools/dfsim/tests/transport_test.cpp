// The pty and the TCP server, what dfsim announces for them, its help and its version.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "dfsim_process.h"
#include "zdf_version.h"

namespace dfsim_test {
namespace {

// Returns the whole file as one string. A file that cannot be opened gives an empty string, so a
// comparison with the expected section fails.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Transport, PtyAnnouncesItsSlaveAndAnIniSection) {
  DfsimProcess dfsim({"--pty", "--ini", "5"});
  ASSERT_FALSE(dfsim.PtyPath().empty());
  EXPECT_EQ(dfsim.Announcement(), "pty " + dfsim.PtyPath() + "\n[COM5]\nDevice=" + dfsim.PtyPath() + "\n");
  RawLink link = RawLink::Pty(dfsim.PtyPath());
  // 0x64 is the fixed 0x60 plus the executed bit 0x04: a fresh printer with no receipt open.
  EXPECT_EQ(link.Enq(), 0x64);
  link.Write(BareFrame("#v"));
  EXPECT_EQ(Hex(link.ReadFrame()), Hex("\x1BP1#VDFSIM/1.0\x1B\\"));
}

TEST(Transport, PtyOutlivesTheTillClosingIt) {
  DfsimProcess dfsim({"--pty"});
  {
    // The inner scope ends this link before the next one opens, so for a moment no till holds the
    // line. The status 0x6C is 0x60 with the executed bit 0x04 and the transaction bit 0x08.
    RawLink first = RawLink::Pty(dfsim.PtyPath());
    first.Write(Frame("0$h"));
    EXPECT_EQ(first.Enq(), 0x6C);
  }
  RawLink again = RawLink::Pty(dfsim.PtyPath());
  EXPECT_EQ(again.Enq(), 0x6C);  // the receipt is still open
}

TEST(Transport, PtyLinkNamesTheSlaveWhileRunning) {
  std::string link;
  {
    char pattern[] = "/tmp/dfsim-link-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    link = std::string(pattern) + "/ttyDF";
    DfsimProcess dfsim({"--pty-link", link, "--ini", "2"});
    // readlink does not terminate what it writes. The zeroed buffer, offered one byte short,
    // leaves a zero at the end.
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(dfsim.PtyPath(), target);
    // With a link asked for, the ini section names the link and not the slave's own path.
    EXPECT_NE(dfsim.Announcement().find("[COM2]\nDevice=" + link + "\n"), std::string::npos);
    RawLink raw = RawLink::Pty(link);
    EXPECT_EQ(raw.Enq(), 0x64);
    EXPECT_EQ(WEXITSTATUS(dfsim.Stop()), 0);
    struct stat info;
    // lstat looks at the link itself, so this proves that stopping removed the link, not merely
    // that its target is gone.
    EXPECT_NE(lstat(link.c_str(), &info), 0);
    rmdir(pattern);
  }
}

TEST(Transport, TcpAnnouncesARemoteSectionAndWritesIt) {
  char pattern[] = "/tmp/dfsim-ini-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string ini = std::string(pattern) + "/ZORBIKDF.INI";
  DfsimProcess dfsim({"--tcp", "0", "--ini", "3", "--ini-out", ini});
  // Port 0 leaves the choice to the system, so the test takes the real number from dfsim and
  // builds the expected section from it.
  ASSERT_GE(dfsim.TcpPort(), 1024);
  std::string section =
      "[COM3]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" + std::to_string(dfsim.TcpPort()) + "\n";
  EXPECT_EQ(dfsim.Announcement(), "tcp 127.0.0.1 " + std::to_string(dfsim.TcpPort()) + "\n" + section);
  EXPECT_EQ(ReadFile(ini), section);
  std::remove(ini.c_str());
  rmdir(pattern);
}

TEST(Transport, ListensOnlyOnTheLoopbackAddress) {
  DfsimProcess dfsim({"--tcp", "0"});
  EXPECT_TRUE(RawLink::Tcp(dfsim.TcpPort(), "127.0.0.1").Connected());
  EXPECT_FALSE(RawLink::Tcp(dfsim.TcpPort(), "127.0.0.2").Connected());
}

TEST(Transport, NewestConnectionWins) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink first = RawLink::Tcp(dfsim.TcpPort());
  EXPECT_EQ(first.Enq(), 0x64);
  RawLink second = RawLink::Tcp(dfsim.TcpPort());
  // An answer on the second link shows that it has been accepted, and the first must then be
  // closed within two seconds.
  EXPECT_EQ(second.Enq(), 0x64);
  EXPECT_TRUE(first.WaitClosed(2000));
}

TEST(Transport, BothLinksShareOnePrinter) {
  DfsimProcess dfsim({"--pty", "--tcp", "0"});
  RawLink tcp = RawLink::Tcp(dfsim.TcpPort());
  RawLink pty = RawLink::Pty(dfsim.PtyPath());
  tcp.Write(Frame("0$h"));
  EXPECT_EQ(tcp.Enq(), 0x6C);
  // The receipt was opened over TCP, yet the pty reports it too, as both links reach the same
  // state.
  EXPECT_EQ(pty.Enq(), 0x6C);
}

TEST(Transport, RecordsEveryByteReadFromEitherLink) {
  // The frame takes 9 bytes (ESC P, three of body, two of sum, ESC \) and the ENQ one more. The
  // tenth byte is therefore still answered, and silence starts after it.
  DfsimProcess dfsim({"--pty", "--tcp", "0", "--silent-after", "10"});  // the frame and one ENQ
  RawLink tcp = RawLink::Tcp(dfsim.TcpPort());
  RawLink pty = RawLink::Pty(dfsim.PtyPath());
  std::string first = Frame("0$h"), second = "\x05";
  tcp.Write(first);
  EXPECT_EQ(tcp.Enq(), 0x6C);
  pty.Write(second);  // past the silence: read and recorded, never answered
  EXPECT_EQ(pty.ReadFor(200), "");
  // The record keeps the order of arrival across both links; the "\x05" in the middle is the byte
  // sent by tcp.Enq().
  EXPECT_EQ(Hex(dfsim.Received()), Hex(first + "\x05" + second));
}

TEST(Transport, HelpAndWrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* output;  // expected in standard output or standard error
  } cases[] = {
      {{"--help"}, 0, "FAULTS"},
      {{"--help"}, 0, "not a fiscal device"},
      {{"--version"}, 0, "dfsim " ZDF_VERSION_STRING "\n"},
      {{}, 2, "give --pty, --tcp PORT or both"},
      {{"--tcp", "70000"}, 2, "--tcp takes a port number"},
      {{"--pty", "--unique", "SHORT"}, 2, "--unique takes 10 or 11"},
      {{"--pty", "--bogus"}, 2, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    std::string command = DFSIM_PATH;
    // The arguments are joined by blanks and go through a shell without quoting, so a case must
    // not hold blanks or shell characters in one argument.
    for (const std::string& a : c.args) command += " " + a;
    SCOPED_TRACE(command);
    // Standard error is merged into standard output, so one search covers the help text as well as
    // the complaints.
    FILE* out = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    // pclose gives a wait status, from which WEXITSTATUS takes the exit code: 0 for help and
    // version, 2 for a wrong command line.
    int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(text.find(c.output), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace dfsim_test
