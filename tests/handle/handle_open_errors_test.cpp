// A failed open says what failed and why, with a code of its own for each
// cause and a message naming the device or host and the system's reason; the
// message belongs to the calling thread, and nothing is left open.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/handle_on_pty.h"
#include "support/pty_printer.h"
#include "support/tcp_peer.h"
#include "zdf.h"

namespace {

// Drives the library's open functions into one failure after another and compares the returned
// code, the output handle and the thread's message with an Expected. The tests build the obstacle
// they need, such as a temporary directory, a forked process, a pty peer or a loopback socket, and
// most hand the outcome to ExpectOpenFails. That helper has to run on the thread that made the
// open and before the next one, because it fetches the message with zdf_error_message(nullptr).
struct Expected {
  int code;
  std::string message;  // the whole message, or its beginning when prefix
  bool prefix;
};

// The open's result and its handle, which must be NULL.
void ExpectOpenFails(int result, zdf_printer* printer, const Expected& e) {
  EXPECT_EQ(result, e.code) << zdf_error_message(nullptr);
  EXPECT_EQ(printer, nullptr);
  std::string message = zdf_error_message(nullptr);
  if (e.prefix) {
    // With start position 0, rfind can match only at index 0, so this asks whether the message
    // begins with the text; otherwise it gives npos.
    EXPECT_EQ(message.rfind(e.message, 0), 0u) << message;
  } else {
    EXPECT_EQ(message, e.message);
  }
}

// mkdtemp overwrites the six X's in place, so the pattern has to be a writable array, which
// afterwards holds the finished name. The caller has to empty and remove the directory.
std::string TempDir() {
  char pattern[] = "/tmp/zdf-open.XXXXXX";
  EXPECT_NE(mkdtemp(pattern), nullptr);
  return pattern;
}

// A port on 127.0.0.1 that nothing listens on: bound once, then given back.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address leaves sin_port at 0, which lets the kernel pick a free port; getsockname
  // then reads back which one it was.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

// The rows stop the open at different points. The missing path and the directory fail in opening
// itself, the directory because it cannot be opened for writing, while /dev/null and the regular
// file can be opened and fail only as terminals, with the system's ENOTTY text.
TEST(HandleOpenErrors, SerialDevices) {
  std::string dir = TempDir();
  std::string regular = dir + "/not-a-port";
  std::ofstream(regular) << "x";
  struct Case {
    const char* what;
    std::string device;
    Expected expected;
  } cases[] = {
      {"a missing device",
       dir + "/ttyNONE",
       {ZDF_E_NO_DEVICE, "cannot open " + dir + "/ttyNONE: No such file or directory", false}},
      {"a device that is no terminal",
       "/dev/null",
       {ZDF_E_NOT_TERMINAL, "cannot open /dev/null: Inappropriate ioctl for device", false}},
      {"a regular file", regular, {ZDF_E_NOT_TERMINAL, "cannot open " + regular + ": Inappropriate ioctl", true}},
      {"a directory", dir, {ZDF_E_OPEN, "cannot open " + dir + ": Is a directory", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handle starts as a non-null address, so the NULL check in ExpectOpenFails shows that the
    // open itself cleared it and did not just leave it alone.
    zdf_printer* printer = reinterpret_cast<zdf_printer*>(&printer);
    int result = zdf_open_serial(c.device.c_str(), 300, 0, &printer);
    ExpectOpenFails(result, printer, c.expected);
  }
  // rmdir removes only an empty directory, so the file has to go first.
  std::remove(regular.c_str());
  rmdir(dir.c_str());
}

TEST(HandleOpenErrors, ADeviceHeldByAnotherProcess) {
  zdf_test::PtyPrinter peer;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The lock is taken in a child so that a different process really owns it. The pipe orders the
  // two sides: the child writes its byte only once it holds the line.
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The other process holds the line as the library would.
    int fd = open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    // LOCK_NB makes flock fail at once instead of waiting. The child leaves through _exit, so it
    // runs none of the exit handlers and flushes none of the buffers copied from the test process.
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
    // After TIOCEXCL further opens of the terminal fail with EBUSY, except for a process with
    // CAP_SYS_ADMIN; for such a process only the flock above still marks the line as held.
    ioctl(fd, TIOCEXCL);
    char c = 'r';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // The lock lasts as long as the descriptor, so the child sleeps here until the parent's
    // SIGTERM ends it.
    pause();
    _exit(0);
  }
  char c = 0;
  // Blocks until the child reports; opening earlier could find the line still free.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  zdf_printer* printer = nullptr;
  int result = zdf_open_serial(peer.SlavePath().c_str(), 300, 0, &printer);
  ExpectOpenFails(result, printer,
                  {ZDF_E_BUSY, "cannot open " + peer.SlavePath() + ": Device or resource busy", false});
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(HandleOpenErrors, TcpServers) {
  const int port = ClosedPort();
  zdf_printer* printer = nullptr;
  // The top-level domain .invalid is reserved and never resolves, so the failure comes from the
  // name lookup and not from a connection.
  int result = zdf_open_tcp("printer.invalid", 4001, 300, 300, &printer);
  ExpectOpenFails(result, printer, {ZDF_E_UNKNOWN_HOST, "connection to printer.invalid:4001: unknown host", false});
  result = zdf_open_tcp("127.0.0.1", static_cast<unsigned>(port), 300, 300, &printer);
  ExpectOpenFails(result, printer,
                  {ZDF_E_CONNECTION_REFUSED, "connection to 127.0.0.1:" + std::to_string(port) + " refused", false});
  // Cut to 16 bits, 70000 would become 4464, a usable port; the expected message shows that the
  // full value is checked.
  result = zdf_open_tcp("127.0.0.1", 70000, 300, 300, &printer);
  ExpectOpenFails(result, printer, {ZDF_E_ARGUMENT, "port: 70000 is out of range 1 to 65535", false});
}

TEST(HandleOpenErrors, AServerThatTakesNoConnection) {
  zdf_test::FullListener listener;
  // The time-out can be seen only if a connect hangs, neither accepted nor refused. When that
  // state cannot be reached, the test stops here and does not report a misleading code.
  ASSERT_TRUE(listener.Fill()) << "no connect to the listener hangs on this system";
  zdf_printer* printer = nullptr;
  int result = zdf_open_tcp("127.0.0.1", static_cast<unsigned>(listener.Port()), 300, 300, &printer);
  ExpectOpenFails(result, printer,
                  {ZDF_E_CONNECT_TIMEOUT,
                   "connection to 127.0.0.1:" + std::to_string(listener.Port()) + " not made within 300 ms", false});
}

TEST(HandleOpenErrors, ASilentPrinter) {
  zdf_test::PtyPrinter peer;
  zdf_printer* printer = nullptr;
  // No answer has been scripted for the peer, so the open gets as far as its status query and then
  // waits in vain.
  int result = zdf_open_serial(peer.SlavePath().c_str(), 300, 0, &printer);
  ExpectOpenFails(
      result, printer,
      {ZDF_E_NO_REPLY, peer.SlavePath() + ": no answer to the fiscal status query \"0#s\" within 300 ms", false});
  // Nothing was left open: the device can be had again at once.  (The first
  // query is forgotten, so that only the second one is answered.)
  peer.ClearReceived();
  peer.Answer(zdf_test::kStatusQueryFrame, zdf_test::kStatusReply);
  ASSERT_EQ(zdf_open_serial(peer.SlavePath().c_str(), 300, 0, &printer), ZDF_OK) << zdf_error_message(nullptr);
  // The failed open above left a text for this thread; a successful open has to clear it.
  EXPECT_STREQ(zdf_error_message(nullptr), "");
  EXPECT_STREQ(zdf_error_message(printer), "");
  EXPECT_EQ(std::string(zdf_printer_name(printer)), peer.SlavePath());
  zdf_close(printer);
}

// A line that answers the status query with something else is no printer:
// an echo of the query, a status without its fields, a reply with no frame.
TEST(HandleOpenErrors, ALineThatAnswersNoFiscalStatus) {
  const struct {
    std::string answer;
    std::string shown;
  } cases[] = {
      {zdf_test::kStatusQueryFrame, "expected \"0#X\"; the answer: \\eP0#s\\e\\\\"},
      {"\x1BP0#X\x1B\\", "expected the status field 1 as digits; the answer: \\eP0#X\\e\\\\"},
      {"ok\x1B\\", "the reply does not begin with ESC 'P'; the answer: ok\\e\\\\"},
  };
  for (const auto& c : cases) {
    // A fresh peer for each case keeps scripted answers and unread bytes of one case out of the
    // next.
    zdf_test::PtyPrinter peer;
    peer.Answer(zdf_test::kStatusQueryFrame, c.answer);
    zdf_printer* printer = nullptr;
    int result = zdf_open_serial(peer.SlavePath().c_str(), 300, 0, &printer);
    ExpectOpenFails(result, printer, {ZDF_E_NO_REPLY, "no printer answered at " + peer.SlavePath() + ": ", true});
    std::string message = zdf_error_message(nullptr);
    EXPECT_NE(message.find(c.shown), std::string::npos) << message;
  }
}

// A port whose configured TCP port is refused is named as the file gives
// it; and the file is opened once for all the keys of the port.
TEST(HandleOpenErrors, ATcpPortTheIniFileGivesOutOfRange) {
  const std::string dir = TempDir();
  const std::string ini = dir + "/ZORBIKDF.INI";
  // The value is quoted with surrounding blanks removed and its junk kept, as in 70000x. In the
  // third row the valid UTF-8 letter stays as it is, while the lone byte B3 is written out as
  // \xB3.
  const struct {
    const char* port;
    const char* message;
  } cases[] = {
      {"RemComTCPPort=80\n", "COM3: RemComTCPPort=80 in ZORBIKDF.INI is no TCP port from 1024 to 65535"},
      {"RemComTCPPort = 70000x\n", "COM3: RemComTCPPort=70000x in ZORBIKDF.INI is no TCP port from 1024 to 65535"},
      {"RemComTCPPort=ż\xB3\n", "COM3: RemComTCPPort=ż\\xB3 in ZORBIKDF.INI is no TCP port from 1024 to 65535"},
      {"", "COM3: ZORBIKDF.INI gives no RemComTCPPort (a TCP port from 1024 to 65535)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // The watch is added only afterwards and therefore does not count the test's own open.
    std::ofstream(ini) << "[COMMON]\nTraceFile=\n[COM3]\nRemote=1\nRemComHost=127.0.0.1\n" << c.port;
    // IN_NONBLOCK lets the read loop below end with an error once the queue is empty, where a
    // blocking read would hang.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, ini.c_str(), IN_OPEN), 0);
    ASSERT_EQ(setenv("ZORBIKDF_INI", ini.c_str(), 1), 0);
    zdf_printer* printer = nullptr;
    ExpectOpenFails(zdf_open_ini(3, &printer), printer, {ZDF_E_OPEN, c.message, false});
    // The environment belongs to the whole process, so the variable must not stay set for later
    // tests.
    unsetenv("ZORBIKDF_INI");
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n = read(watch, events, sizeof events); n > 0; n = read(watch, events, sizeof events)) {
      // Events vary in length: a fixed header, then len bytes of name. A watch on a file itself
      // yields no name, so len is 0 and the step is the header alone.
      for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len) {
        opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
      }
    }
    close(watch);
    EXPECT_EQ(opens, 1);
  }
  unlink(ini.c_str());
  rmdir(dir.c_str());
}

TEST(HandleOpenErrors, ASilentServer) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Nothing ever calls accept, yet the kernel completes the handshake for a listening socket. The
  // connect therefore succeeds and the failure is a missing reply, not a connect time-out.
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
  const std::string target = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  zdf_printer* printer = nullptr;
  int result = zdf_open_tcp("127.0.0.1", ntohs(a.sin_port), 300, 300, &printer);
  ExpectOpenFails(result, printer,
                  {ZDF_E_NO_REPLY, target + ": no answer to the fiscal status query \"0#s\" within 300 ms", false});
  close(listener);
}

TEST(HandleOpenErrors, EachThreadHasItsOwnMessage) {
  zdf_printer* mine = nullptr;
  // Sets this thread's message first; the last check finds it unchanged after two other threads
  // have failed in their own ways.
  zdf_open_serial("", 0, 0, &mine);
  std::string first, second;
  std::thread a([&first] {
    zdf_printer* p = nullptr;
    zdf_open_serial("/dev/null", 300, 0, &p);
    // Has to be read inside the thread, because the same call after the join would return the main
    // thread's message.
    first = zdf_error_message(nullptr);
  });
  a.join();
  std::thread b([&second] {
    zdf_printer* p = nullptr;
    zdf_open_tcp("printer.invalid", 4001, 300, 300, &p);
    second = zdf_error_message(nullptr);
  });
  b.join();
  EXPECT_EQ(first, "cannot open /dev/null: Inappropriate ioctl for device");
  EXPECT_EQ(second, "connection to printer.invalid:4001: unknown host");
  // This thread's message is its own.
  EXPECT_STREQ(zdf_error_message(nullptr), "device: empty or NULL");
}

TEST(HandleOpenErrors, ArgumentsOfTheOpen) {
  zdf_printer* printer = nullptr;
  EXPECT_EQ(zdf_open_serial(nullptr, 0, 0, &printer), ZDF_E_ARGUMENT);
  EXPECT_STREQ(zdf_error_message(nullptr), "device: empty or NULL");
  EXPECT_EQ(zdf_open_serial("/dev/null", 0, 0, nullptr), ZDF_E_ARGUMENT);
  // 256 is the first number past the range, and it is refused before any configuration matters.
  EXPECT_EQ(zdf_open_ini(256, &printer), ZDF_E_ARGUMENT);
  EXPECT_STREQ(zdf_error_message(nullptr), "port_number: 256 is out of range 1 to 255");
  // Without a handle there is nowhere else to keep the message, so it goes to the calling thread.
  EXPECT_EQ(zdf_enq(nullptr, nullptr), ZDF_E_ARGUMENT);
  EXPECT_STREQ(zdf_error_message(nullptr), "the printer handle is NULL");
  // Closing NULL has to do nothing; the test passes by getting past this call.
  zdf_close(nullptr);
}

}  // namespace
