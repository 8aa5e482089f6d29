// The remote channel of the Windows form, through Winsock under wine, against
// a scripted TCP server that runs in a thread of this program (the library
// itself starts none).  The link operations are reached through the printer
// object, so that the test can break the library's own socket.
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../support/test_access.h"
#include "legacy/default_printer.h"
#include "protocol/frame.h"
#include "protocol/reply.h"
#include "zorbikdf.h"

namespace {

// Runs scenarios one after another in which the printer's link talks to a Peer, a loopback server
// with its own thread, and counts the checks in two totals that decide the exit code. A typical
// scenario names itself with Begin, creates a Peer, writes its port to the INI file and opens port
// 3, which takes its settings from there. The printer object is shared by all scenarios, so each
// leaves the link closed for the next. Peer's state is shared between its thread and the test and
// guarded by one lock. main holds a Winsock use of its own around the scenarios and afterwards
// tests that none is left.
int passed = 0;
int failed = 0;
// Begin stores the bare pointer, so the name must outlive its scenario; string literals do.
const char* scenario = "";

void Check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s: %s\n", scenario, what);
  }
}

// Compares contents, because expected is a std::string; actual must not be null. The texts are
// printed before Check prints its FAILED line.
void CheckText(const char* actual, const std::string& expected, const char* what) {
  bool ok = expected == actual;
  if (!ok) std::printf("  got \"%s\", expected \"%s\"\n", actual, expected.c_str());
  Check(ok, what);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char cell[4];
  // unsigned char keeps bytes from 0x80 up from being sign-extended: 0x9C prints as 9C, not
  // FFFFFF9C. Two digits, a space and the null fill cell.
  for (unsigned char c : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", c);
    out += cell;
  }
  return out;
}

void CheckBytes(const std::string& actual, const std::string& expected, const char* what) {
  bool ok = actual == expected;
  if (!ok) std::printf("  got      %s\n  expected %s\n", Hex(actual).c_str(), Hex(expected).c_str());
  Check(ok, what);
}

// A condition polled until it holds or timeoutMs passed (test code only).
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 3000) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!condition()) {
    // The deadline is looked at after the condition, so a condition that already holds succeeds
    // even with a time-out of 0, and one that comes true during the last sleep still counts.
    if (GetTickCount64() >= deadline) return false;
    Sleep(5);
  }
  return true;
}

// ---- The scripted server ----

class Peer {
 public:
  struct Options {
    int port = 0;  // 0: one of the system's choice
    // 0 keeps the system's default size.
    int receiveBuffer = 0;
    // When false, connections are still accepted but their bytes stay unread, so neither data nor
    // a close by the client is noticed until ResumeReading.
    bool reading = true;
  };

  // The socket is listening before the constructor returns, so a client may connect at once, even
  // before the thread first runs. A failed bind or listen is reported through Ok.
  explicit Peer(Options options) : reading_(options.reading) {
    InitializeCriticalSection(&lock_);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Set before listen, so that accepted connections inherit the small buffer.
    if (options.receiveBuffer > 0) {
      setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&options.receiveBuffer),
                 sizeof options.receiveBuffer);
    }
    if (options.port != 0) {
      // A restarted server takes its port again while old connections linger.
      BOOL on = TRUE;
      setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    sockaddr_in a = Loopback(options.port);
    ok_ = bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener_, 8) == 0;
    // With port 0 the system picks a free port at bind, and getsockname tells which one, for the
    // INI file.
    int length = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    // Started last, because Run uses the lock and the listener straight away.
    thread_ = CreateThread(nullptr, 0, &Peer::Main, this, 0, nullptr);
  }

  // The thread sees stopping_ on its next pass, normally within about 20 ms. It has to end before
  // the sockets are closed and the lock is deleted, because Run uses both.
  ~Peer() {
    Lock();
    stopping_ = true;
    Unlock();
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    for (int i = 0; i < count_; ++i) {
      if (connections_[i].s != INVALID_SOCKET) closesocket(connections_[i].s);
    }
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    DeleteCriticalSection(&lock_);
  }

  bool Ok() const { return ok_; }
  int Port() const { return port_; }

  static sockaddr_in Loopback(int port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }

  // When the newest connection has received request, send reply on it.
  void Answer(const std::string& request, const std::string& reply) {
    // Arms one reply: Run clears request_ once it has sent it. Call this before the client writes,
    // because the match is tried only when new bytes arrive. An empty request arms nothing.
    Lock();
    request_ = request;
    reply_ = reply;
    Unlock();
  }

  // Counts the connections accepted so far, closed ones included. Slots are not reused, so an
  // index stays valid for the life of the Peer.
  int Connections() {
    Lock();
    int n = count_;
    Unlock();
    return n;
  }
  bool WaitConnections(int n) {
    return WaitUntil([&] { return Connections() >= n; });
  }
  // Returns a copy taken under the lock, since the thread may be appending. An index not yet in
  // use gives an empty string.
  std::string Received(int index) {
    Lock();
    std::string r = index < count_ ? connections_[index].received : std::string();
    Unlock();
    return r;
  }
  // Returns whatever has arrived even when the wait ran out, so that the caller's comparison shows
  // what is missing.
  std::string WaitReceived(int index, std::size_t size, DWORD timeoutMs = 3000) {
    WaitUntil([&] { return Received(index).size() >= size; }, timeoutMs);
    return Received(index);
  }
  // The flag is set when recv returns 0 or an error, so a reset by the client counts too. It needs
  // a Peer that is reading.
  bool WaitClosedByClient(int index) {
    return WaitUntil([&] {
      Lock();
      bool closed = index < count_ && connections_[index].closedByClient;
      Unlock();
      return closed;
    });
  }
  void Send(const std::string& bytes) {
    Lock();
    if (count_ > 0) send(connections_[count_ - 1].s, bytes.data(), static_cast<int>(bytes.size()), 0);
    Unlock();
  }
  // Ends the newest connection from this side.
  void CloseNewest() {
    // Shuts only the sending direction: the client reads an end of stream, while this side can
    // still receive and notice the client's own close.
    Lock();
    if (count_ > 0) shutdown(connections_[count_ - 1].s, SD_SEND);
    Unlock();
  }
  // Resets the newest connection (SO_LINGER 0): the library sees a reset.
  void ResetNewest() {
    Lock();
    if (count_ > 0 && connections_[count_ - 1].s != INVALID_SOCKET) {
      linger abort = {1, 0};
      setsockopt(connections_[count_ - 1].s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                 sizeof abort);
      closesocket(connections_[count_ - 1].s);
      // Marks the slot under the lock so that Run and the destructor leave the closed handle
      // alone. closedByClient stays false.
      connections_[count_ - 1].s = INVALID_SOCKET;
    }
    Unlock();
  }
  // The thread closes the listener itself, because it may be inside select with it. Waiting for
  // that makes sure a connect made afterwards finds no listener.
  void StopListening() {
    Lock();
    stopListening_ = true;
    Unlock();
    WaitUntil([&] {
      Lock();
      bool gone = listener_ == INVALID_SOCKET;
      Unlock();
      return gone;
    });
  }
  void ResumeReading() {
    Lock();
    reading_ = true;
    Unlock();
  }

 private:
  struct Connection {
    SOCKET s = INVALID_SOCKET;
    std::string received;
    bool closedByClient = false;
  };

  void Lock() { EnterCriticalSection(&lock_); }
  void Unlock() { LeaveCriticalSection(&lock_); }

  static DWORD WINAPI Main(void* self) {
    static_cast<Peer*>(self)->Run();
    return 0;
  }

  // Each pass builds the socket set under the lock, waits in select without it so that the test
  // can call in, and then takes the lock again to accept and receive. Flags set by the test
  // therefore take effect on the next pass.
  void Run() {
    char buffer[65536];
    for (;;) {
      fd_set readable;
      FD_ZERO(&readable);
      Lock();
      if (stopping_) {
        Unlock();
        return;
      }
      if (stopListening_ && listener_ != INVALID_SOCKET) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
      }
      if (listener_ != INVALID_SOCKET) FD_SET(listener_, &readable);
      if (reading_) {
        for (int i = 0; i < count_; ++i) {
          if (connections_[i].s != INVALID_SOCKET) FD_SET(connections_[i].s, &readable);
        }
      }
      Unlock();
      timeval tv = {0, 20000};
      // Winsock's select fails at once on an empty set instead of waiting, so without this sleep
      // the loop would spin while there is nothing to watch.
      if (readable.fd_count == 0) {
        Sleep(20);
        continue;
      }
      // The 20 ms limit lets the loop come round to look at the flags; a time-out and an error
      // both just start the next pass.
      if (select(0, &readable, nullptr, nullptr, &tv) <= 0) continue;
      Lock();
      // The listener is tested again because the lock was free during select. When all slots are
      // taken, further connections stay in the system's queue.
      if (listener_ != INVALID_SOCKET && FD_ISSET(listener_, &readable) && count_ < kMaxConnections) {
        SOCKET s = accept(listener_, nullptr, nullptr);
        if (s != INVALID_SOCKET) connections_[count_++].s = s;
      }
      for (int i = 0; i < count_; ++i) {
        Connection& c = connections_[i];
        // ResetNewest may have closed the socket during select. A connection accepted just above
        // was not in the set and is served on a later pass.
        if (c.s == INVALID_SOCKET || !FD_ISSET(c.s, &readable)) continue;
        int got = recv(c.s, buffer, sizeof buffer, 0);
        if (got <= 0) {
          closesocket(c.s);
          c.s = INVALID_SOCKET;
          c.closedByClient = true;
          continue;
        }
        c.received.append(buffer, static_cast<std::size_t>(got));
        // Compares the end of all bytes received so far, so a request split over several reads
        // still matches: after "as" and then "k", the tail is "ask". Older connections get no
        // reply.
        if (i == count_ - 1 && !request_.empty() && c.received.size() >= request_.size() &&
            c.received.compare(c.received.size() - request_.size(), request_.size(), request_) == 0) {
          send(c.s, reply_.data(), static_cast<int>(reply_.size()), 0);
          request_.clear();
        }
      }
      Unlock();
    }
  }

  static const int kMaxConnections = 8;
  CRITICAL_SECTION lock_;
  SOCKET listener_ = INVALID_SOCKET;
  bool ok_ = false;
  int port_ = 0;
  HANDLE thread_ = nullptr;
  bool stopping_ = false;
  bool stopListening_ = false;
  bool reading_ = true;
  Connection connections_[kMaxConnections];
  int count_ = 0;
  std::string request_;
  std::string reply_;
};

// ---- The configuration file and the printer object ----

std::string IniPath() {
  char dir[MAX_PATH];
  GetWindowsDirectoryA(dir, sizeof dir);
  return std::string(dir) + "\\ZORBIKDF.INI";
}

// The private-profile functions read the file with a bare name from the
// Windows directory, so that is where it goes.
void WriteIni(int tcpPort, const char* extra = "") {
  // extra follows the port line directly, so its keys belong to [COM3] unless it opens a section
  // of its own, as the trace scenario does with [COMMON].
  std::string text = "[COM3]\r\nRemote=1\r\nRemComHost=127.0.0.1\r\nRemComTCPPort=" + std::to_string(tcpPort) +
                     "\r\n" + extra;
  FILE* f = std::fopen(IniPath().c_str(), "wb");
  if (f == nullptr) {
    std::printf("cannot write %s\n", IniPath().c_str());
    return;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

zdf::FiscalPrinter& P() { return zdf::ThePrinter(); }

void Begin(const char* name) {
  scenario = name;
  // The printer object outlives the scenarios, and many of them check that no error was recorded,
  // so leftovers must go first.
  zdf::TestAccess::Clear(P().Errors());
}

// Uses the library's own BuildFrame, so comparisons with it test the transport and not the
// framing. The explicit length keeps the string independent of a terminating null.
std::string Frame(const char* payload) {
  char frame[zdf::kFrameArea];
  std::uint32_t length = 0;
  zdf::BuildFrame(payload, frame, &length);
  return std::string(frame, length);
}

// Sends the bytes as they are, without building a frame around them.
int Write(const std::string& bytes) { return P().GetLink().WriteBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }

std::string ReadReply() {
  std::uint8_t buffer[128];
  std::int32_t n = zdf::ReadFrame(P().GetLink(), buffer, 120);
  // A negative result becomes text with the recorded error, which then shows up in the caller's
  // byte comparison.
  if (n < 0) return std::string("read failed: ") + P().Errors().Text();
  return std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
}

const std::string kStatus = "\x1bP1#X0;0;8;0;0;\x1b\\";

// ---- Scenarios against the scripted server ----

bool NoDelayOf(zdf::SocketHandle socket) {
  // Starts as FALSE, so a failed getsockopt counts as the option being off.
  BOOL on = FALSE;
  int length = sizeof on;
  getsockopt(static_cast<SOCKET>(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&on), &length);
  return on != FALSE;
}

void FrameAndReply() {
  Begin("a frame and its reply byte for byte");
  Peer peer(Peer::Options{});
  WriteIni(peer.Port(), "RemRdTimeout=2000\r\n");
  // Armed before the link opens, so the reply is ready when the command arrives.
  peer.Answer(Frame("#s"), kStatus);
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(P().GetLink().Kind() == zdf::ChannelKind::kTcp && (P().GetLink().StateFlags() & zdf::STATE_OPEN) != 0, "remote and open");
  Check(zdf::SendCommand(P().GetLink(), "#s") == 1, "command written");
  CheckBytes(ReadReply(), kStatus, "reply read");
  CheckBytes(peer.Received(0), Frame("#s"), "frame received");
  Check(NoDelayOf(P().GetLink().Tcp().Socket()), "sent without Nagle's delay");
  std::string block;
  // All 256 byte values, null included, show that the channel neither changes a byte nor stops at
  // one.
  for (int i = 0; i < 256; ++i) block.push_back(static_cast<char>(i));
  Check(Write(block) == 1, "block written");
  // Received bytes pile up per connection, so the earlier frame is cut off the front before
  // comparing.
  CheckBytes(peer.WaitReceived(0, Frame("#s").size() + 256).substr(Frame("#s").size()), block, "every byte value");
  Check(P().Errors().Flags() == 0, "nothing recorded");
  CheckText(P().Errors().Text(), "", "no message");
  Check(P().GetLink().Close() == 1, "closes");
  Check(peer.WaitClosedByClient(0), "server sees the close");
}

void DrainBeforeWrite() {
  Begin("unread input thrown away before a write");
  Peer peer(Peer::Options{});
  WriteIni(peer.Port(), "RemRdTimeout=2000\r\n");
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(peer.WaitConnections(1), "connected");
  // The stale data ends with the same two bytes as a real reply and is far longer than the 120
  // bytes ReadReply asks for, so anything left of it would spoil the next read.
  peer.Send(std::string(5000, 'S') + "\x1b\\");
  // The bytes must have reached the library's socket before the write; any that came later would
  // not be there to throw away.
  Sleep(200);
  peer.Answer("ask", "fresh\x1b\\");
  Check(Write("ask") == 1, "written");
  CheckBytes(ReadReply(), "fresh\x1b\\", "only the answer is read");
  Check(P().GetLink().Close() == 1, "closes");
}

void ServerClosesThenWriteReconnects() {
  Begin("server closes, next write reconnects");
  Peer peer(Peer::Options{});
  WriteIni(peer.Port(), "RemRdTimeout=2000\r\n");
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(peer.WaitConnections(1), "connected");
  peer.CloseNewest();
  std::uint8_t byte;
  // An orderly end of stream is not a socket error, hence the error number 0 in the message below.
  Check(P().GetLink().ReadByte(&byte) == 0, "read fails");
  Check(P().Errors().Flags() == 0x40, "read failure bit");
  CheckText(P().Errors().Text(), "Error: ReadByte() . . .\nError number: (0).", "read message");
  const std::string block = Frame("$h");
  Check(Write(block) == 1, "write reconnects");
  Check(peer.WaitConnections(2), "second connection");
  CheckBytes(peer.WaitReceived(1, block.size()), block, "whole block on the new connection");
  CheckBytes(peer.Received(0), "", "nothing on the old one");
  Check(peer.WaitClosedByClient(0), "old connection closed");
  Check(P().GetLink().Close() == 1, "closes");
}

void FailedSendReconnects() {
  Begin("a failed send, a reconnect, the block sent once");
  Peer::Options options;
  // A reading Peer would see the shutdown below as the client's close and close its own end, a
  // different case from a send that fails.
  options.reading = false;
  Peer peer(options);
  WriteIni(peer.Port());
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(peer.WaitConnections(1), "connected");
  // Shuts the library's own socket behind its back: the next send on it fails, although the
  // connection is still up for receiving.
  Check(shutdown(static_cast<SOCKET>(P().GetLink().Tcp().Socket()), SD_SEND) == 0, "sending side shut");
  const std::string block = Frame("$l") + Frame("$e");
  Check(Write(block) == 1, "written after reconnecting");
  CheckText(P().Errors().Text(), "", "no message");
  Check(peer.WaitConnections(2), "second connection");
  peer.ResumeReading();
  CheckBytes(peer.WaitReceived(1, block.size()), block, "block on the new connection");
  // WaitReceived returns as soon as enough bytes are there, so a block sent twice would show only
  // after a little more time.
  Sleep(100);
  Check(peer.Received(1).size() == block.size(), "sent once");
  CheckBytes(peer.Received(0), "", "nothing on the old one");
  Check(P().GetLink().Close() == 1, "closes");
}

void PartialWriteTimesOut() {
  Begin("a server that stops taking data");
  Peer::Options options;
  // A small receive buffer that nobody empties soon stops the sender; the 16 MiB block is meant to
  // exceed what both ends can buffer.
  options.receiveBuffer = 4096;
  options.reading = false;
  Peer peer(options);
  WriteIni(peer.Port(), "RemWrTimeout=300\r\n");
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  std::string block(16u << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 23);
  ULONGLONG start = GetTickCount64();
  Check(Write(block) == 0, "write fails");
  ULONGLONG ms = GetTickCount64() - start;
  // The lower bound is a little under the 300 ms time-out because the tick count advances in steps
  // of several milliseconds.
  Check(ms >= 250 && ms < 2500, "within two waits of the write time-out");
  long sent = -1;
  Check(std::sscanf(P().Errors().Text(), "Probable Write Timeout: Total of %ld bytes sent", &sent) == 1, "message");
  // sscanf ignores anything after the number, so the whole message is rebuilt from the parsed
  // count and compared.
  CheckText(P().Errors().Text(), "Probable Write Timeout: Total of " + std::to_string(sent) + " bytes sent", "message text");
  Check(sent > 0 && sent < static_cast<long>(block.size()), "part of the block");
  Check(P().Errors().Flags() == 0, "no bit");
  peer.ResumeReading();
  peer.WaitReceived(0, static_cast<std::size_t>(sent), 10000);
  // Gives bytes beyond the reported count time to arrive, so the check below catches a count that
  // is too low as well as one that is too high.
  Sleep(200);
  Check(peer.Received(0).size() == static_cast<std::size_t>(sent), "the count is what arrived");
  Check(P().GetLink().Close() == 1, "closes");
}

void SilentServerTimesOut() {
  Begin("a server that never answers");
  Peer peer(Peer::Options{});
  WriteIni(peer.Port(), "RemRdTimeout=1500\r\n");
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  // The file sets only the read time-out; 5000 is what the write time-out is when its key is
  // absent.
  Check(P().GetLink().Tcp().ReadTimeout() == 1500 && P().GetLink().Tcp().WriteTimeout() == 5000, "time-outs from the file");
  std::uint8_t byte;
  ULONGLONG start = GetTickCount64();
  Check(P().GetLink().ReadByte(&byte) == 0, "read fails");
  ULONGLONG ms = GetTickCount64() - start;
  if (ms < 1450 || ms > 2500) std::printf("  waited %llu ms\n", ms);
  Check(ms >= 1450 && ms <= 2500, "waits one and a half seconds");
  Check(P().Errors().Flags() == 0x40, "read failure bit");
  CheckText(P().Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.", "time-out message");
  Check(P().GetLink().Close() == 1, "closes");
}

// The bytes of the trace file's lines of one direction ('W' or 'R'), from
// their hex part (after the line's last '"').
std::string TracedBytes(const std::string& path, char direction) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  // This text makes the caller's comparison fail and names the cause.
  if (f == nullptr) return "no trace file";
  char line[4096];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // The direction letter is expected right after the first space; lines of the other direction
    // are skipped.
    const char* mark = std::strchr(line, ' ');
    if (mark == nullptr || mark[1] != direction) continue;
    const char* hex = std::strrchr(line, '"');
    unsigned cell = 0;
    int used = 0;
    // The %n value moves hex past what was read. With ' 1B 50' after the quote, the first match
    // uses 3 characters and leaves hex on the B, so the next scan starts at ' 50'. The loop ends
    // at the first text that is not hexadecimal.
    while (hex != nullptr && std::sscanf(hex + 1, " %2x%n", &cell, &used) == 1) {
      bytes.push_back(static_cast<char>(cell));
      hex += used;
    }
  }
  std::fclose(f);
  return bytes;
}

void TraceFileOfAnExchange() {
  Begin("the trace file of an exchange");
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  const std::string tracePath = std::string(dir) + "zdftrace.log";
  // Lines left by an earlier run must not mix with those of this exchange.
  DeleteFileA(tracePath.c_str());
  Peer peer(Peer::Options{});
  WriteIni(peer.Port(), ("[COMMON]\r\nTraceFile=" + tracePath + "\r\n").c_str());
  peer.Answer(Frame("#s"), kStatus);
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(zdf::SendCommand(P().GetLink(), "#s") == 1, "command written");
  CheckBytes(ReadReply(), kStatus, "reply read");
  Check(P().GetLink().Close() == 1, "closes");
  CheckBytes(TracedBytes(tracePath, 'W'), peer.Received(0), "written lines: what the server received");
  CheckBytes(TracedBytes(tracePath, 'R'), kStatus, "read lines: the reply");
  // Windows normally refuses to delete a file that is still open, so a successful deletion shows
  // that the handle was released.
  Check(DeleteFileA(tracePath.c_str()) != 0, "the trace file is closed with the link");
}

void IdleResetReconnects() {
  Begin("an idle connection the server reset, replaced by the next write");
  Peer peer(Peer::Options{});
  WriteIni(peer.Port());
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(peer.WaitConnections(1), "connected");
  peer.ResetNewest();
  // The reset has to reach the library's socket first, so that the write starts on a connection
  // already dead.
  Sleep(100);
  const std::string block = Frame("0#r");
  Check(Write(block) == 1, "written after reconnecting");
  CheckText(P().Errors().Text(), "", "no message");
  Check(peer.WaitConnections(2), "second connection");
  CheckBytes(peer.WaitReceived(1, block.size()), block, "block on the new connection");
  Check(NoDelayOf(P().GetLink().Tcp().Socket()), "the new connection sends without delay too");
  Check(P().GetLink().Close() == 1, "closes");
}

void RestartedServerTakesTheNextWrite() {
  Begin("server stopped, a write fails, server restarted, the next write succeeds");
  int port = 0;
  {
    Peer first(Peer::Options{});
    port = first.Port();
    WriteIni(port);
    Check(P().GetLink().OpenPort(3) == 1, "opens");
    Check(first.WaitConnections(1), "connected");
    // Listening stops before the connection ends, so the reconnect tried by the write is refused
    // and not taken up by this Peer.
    first.StopListening();
    first.CloseNewest();
    Sleep(100);
    Check(Write(Frame("0#r")) == 0, "a write while the server is down fails");
    CheckText(P().Errors().Text(), std::to_string(WSAECONNREFUSED) + ": WSAGetLastError", "refused");
  }
  Peer::Options again;
  // The first Peer is gone at the end of its block, which frees the port. The link is not reopened
  // and the INI file is not rewritten; the write alone must find the new server.
  again.port = port;
  Peer second(again);
  Check(second.Ok(), "the server listens again");
  const std::string block = Frame("0#r");
  Check(Write(block) == 1, "the next write reconnects");
  // Index 0, because the new Peer counts its connections from zero.
  CheckBytes(second.WaitReceived(0, block.size()), block, "and arrives");
  Check(P().GetLink().Close() == 1, "closes");
}

// Connects to a listener that never accepts until a connect hangs; false
// when none could be made to hang.
bool FillAcceptQueue(int port, SOCKET* fillers, int most, int* used) {
  for (*used = 0; *used < most;) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    sockaddr_in a = Peer::Loopback(port);
    // Counted before the connect, so the caller can close every socket made here, the hanging one
    // included.
    fillers[(*used)++] = s;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) continue;
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval tv = {0, 300000};
    // 0 means that neither success nor a write-ready state came within 300 ms: the connect hangs.
    // Otherwise the next filler is tried, up to most of them.
    if (select(0, nullptr, &writable, nullptr, &tv) == 0) return true;
  }
  return false;
}

void FullAcceptQueueBoundsTheConnect() {
  Begin("a connect to a full accept queue ends with the write time-out");
  SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Peer::Loopback(0);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // The smallest backlog, and nothing here calls accept, so a few fillers may be enough to fill
  // the queue.
  listen(listener, 0);
  int length = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
  const int port = ntohs(a.sin_port);
  SOCKET fillers[8];
  int used = 0;
  if (FillAcceptQueue(port, fillers, 8, &used)) {
    WriteIni(port, "RemWrTimeout=300\r\n");
    ULONGLONG start = GetTickCount64();
    Check(DfConnect(3) == 0, "the connect fails");
    ULONGLONG ms = GetTickCount64() - start;
    if (ms < 250 || ms >= 1500) std::printf("  waited %llu ms\n", ms);
    Check(ms >= 250 && ms < 1500, "within the write time-out");
    Check(P().GetLink().Fault().kind == zdf::LinkFaultKind::kConnectTimeout, "a connect time-out");
    CheckText(P().Errors().Text(), "", "silent, as every failed remote connect");
    Check(DfDisconnect() == 1, "disconnects");
  } else {
    std::printf("  note: no connect to a full accept queue hangs here; not checked\n");
  }
  for (int i = 0; i < used; ++i) closesocket(fillers[i]);
  closesocket(listener);
}

// Our own use of Winsock must survive the library's clean-ups: one per use.
bool OwnWinsockAlive() {
  // Winsock counts WSAStartup calls against WSACleanup calls. One clean-up too many by the library
  // would end this program's use, and socket would fail.
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return false;
  closesocket(s);
  return true;
}

void RefusedAndDoubleDisconnect() {
  Begin("refused connection, disconnecting twice");
  // Bound but not listening: the port is reserved, so no other program can start serving it, and a
  // connect to it is refused.
  SOCKET bound = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Peer::Loopback(0);
  bind(bound, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int length = sizeof a;
  getsockname(bound, reinterpret_cast<sockaddr*>(&a), &length);
  WriteIni(ntohs(a.sin_port));
  Check(DfConnect(3) == 0, "connect fails");
  Check(P().GetLink().Kind() == zdf::ChannelKind::kTcp, "still remote");
  Check((P().GetLink().StateFlags() & zdf::STATE_OPEN) == 0, "not open");
  Check(P().Errors().Flags() == 0, "silent: no bit");
  CheckText(P().Errors().Text(), "", "silent: no message");
  Check(DfDisconnect() == 1, "disconnect after a failed connect");
  Check(DfDisconnect() == 1, "second disconnect");
  Check(OwnWinsockAlive(), "no extra clean-up");
  std::uint8_t byte;
  // No socket is held after the failed open. 10038 in the messages is WSAENOTSOCK; the write meets
  // it already while discarding input, before it sends.
  Check(P().GetLink().ReadByte(&byte) == 0, "read without a socket");
  CheckText(P().Errors().Text(), "Error: ReadByte() . . .\nError number: (10038).", "not a socket");
  Check(Write("x") == 0, "write without a socket");
  CheckText(P().Errors().Text(), "10038: WSAGetLastError recv", "not a socket while draining");
  closesocket(bound);

  Peer peer(Peer::Options{});
  WriteIni(peer.Port());
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(DfDisconnect() == 1, "disconnects");
  // The second disconnect has nothing left to close and must not end a Winsock use a second time,
  // which the check below would notice.
  Check(DfDisconnect() == 1, "disconnects again");
  Check(peer.WaitClosedByClient(0), "server sees one close");
  Check(OwnWinsockAlive(), "one clean-up per use");
  Check(P().GetLink().OpenPort(3) == 1, "opens again");
  Check(peer.WaitConnections(2), "second connection");
  Check(P().GetLink().Close() == 1, "closes");
}

// Opens that fail after the socket library was started must end that use.
void SilentOpenFailures() {
  Begin("opens that fail silently");
  // A DNS label may have at most 63 characters and .invalid is a reserved ending, so this name
  // cannot resolve.
  const std::string noSuchHost = std::string(64, 'x') + ".invalid";
  const std::string sections[] = {
      "[COM3]\r\nRemote=1\r\nRemComHost=127.0.0.1\r\nRemComTCPPort=80\r\n",
      "[COM3]\r\nRemote=1\r\nRemComHost=" + noSuchHost + "\r\nRemComTCPPort=4001\r\n",
  };
  for (const std::string& section : sections) {
    FILE* f = std::fopen(IniPath().c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(section.data(), 1, section.size(), f);
    std::fclose(f);
    Check(P().GetLink().OpenPort(3) == 0, "open fails");
    Check(P().GetLink().Tcp().Socket() == 0, "no socket held");
    Check(P().Errors().Flags() == 0, "silent: no bit");
    CheckText(P().Errors().Text(), "", "silent: no message");
    // Closing after a failed open must succeed without a further clean-up; both rounds are covered
    // by the check after the loop.
    Check(P().GetLink().Close() == 1, "close after the failed open");
  }
  Check(OwnWinsockAlive(), "no extra clean-up");
}

// With the program's own use ended, a socket can only be made if the library
// still holds a use it never gave back.
bool WinsockFullyReleased() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s != INVALID_SOCKET) {
    closesocket(s);
    return false;
  }
  // The error code matters: socket can fail for other reasons, and only this one shows that no use
  // is left.
  return WSAGetLastError() == WSANOTINITIALISED;
}

void SerialOnlyExports() {
  Begin("serial-only exports on a TCP link");
  Peer peer(Peer::Options{});
  WriteIni(peer.Port(), "RemRdTimeout=1000\r\n");
  Check(P().GetLink().OpenPort(3) == 1, "opens");
  Check(peer.WaitConnections(1), "connected");
  peer.Send("abc");
  Sleep(100);
  // These three calls must return 0 and leave the three waiting bytes where they are.
  Check(DfClearInBuff() == 0, "DfClearInBuff 0");
  Check(DfClearOutBuff() == 0, "DfClearOutBuff 0");
  Check(DfSetRTimeouts(10, 0) == 0, "DfSetRTimeouts 0");
  std::string got;
  std::uint8_t byte;
  // Read before the write below, since a write throws unread input away. The loop stops at the
  // first failed read, so lost bytes cost one time-out and not three.
  for (int i = 0; i < 3 && P().GetLink().ReadByte(&byte) == 1; ++i) got.push_back(static_cast<char>(byte));
  CheckBytes(got, "abc", "unread input kept");
  Check(Write("ok") == 1, "still writes");
  CheckBytes(peer.WaitReceived(0, 2), "ok", "over the same connection");
  Check(peer.Connections() == 1, "one connection");
  Check(P().Errors().Flags() == 0, "nothing recorded");
  Check(P().GetLink().Close() == 1, "closes");
}

}  // namespace

int main() {
  // Unbuffered, so that what was printed is not lost if the program ends abnormally.
  setvbuf(stdout, nullptr, _IONBF, 0);
  WSADATA data;
  // Needed before the first Peer makes a socket, and kept through all scenarios so that a surplus
  // clean-up by the library can be noticed.
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    std::printf("WSAStartup failed\n");
    return 1;
  }
  FrameAndReply();
  DrainBeforeWrite();
  ServerClosesThenWriteReconnects();
  FailedSendReconnects();
  PartialWriteTimesOut();
  SilentServerTimesOut();
  RefusedAndDoubleDisconnect();
  SerialOnlyExports();
  SilentOpenFailures();
  TraceFileOfAnExchange();
  IdleResetReconnects();
  RestartedServerTakesTheNextWrite();
  FullAcceptQueueBoundsTheConnect();
  DeleteFileA(IniPath().c_str());
  // Ends the program's own use before the last check; until then WinsockFullyReleased could not
  // tell a leaked use from this one.
  WSACleanup();
  scenario = "after the program's own clean-up";
  Check(WinsockFullyReleased(), "every use the library began was ended");
  std::printf("%d passed, %d failed\n", passed, failed);
  // A run in which no check passed counts as a failure too.
  return failed == 0 && passed > 0 ? 0 : 1;
}
