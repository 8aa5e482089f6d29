/*
 * Carries bytes between the event loop and the tills through a pseudo-terminal and a loopback TCP
 * socket, and turns SIGINT and SIGTERM into a flag the loop can test. The opening calls hand out
 * non-blocking descriptors as Streams, WaitReady tells which of them need attention, and ReadSome
 * and WriteSome then move what they can. CatchStopRequests has to run before the first WaitReady,
 * because it prepares the signal mask used there. CloseStream ends a stream and marks it as gone.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "transport.h"

namespace dfsim {
namespace {

// A signal handler may write little else than this type; the loop reads it through StopRequested.
volatile sig_atomic_t stopRequested = 0;
sigset_t waiting;  // the signal mask while waiting: SIGINT and SIGTERM let through

void OnStopSignal(int) { stopRequested = 1; }

void MakeNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

int Fd(Stream stream) { return static_cast<int>(stream); }

}  // namespace

bool OpenSerialLine(const std::string& port, SerialLine* out, std::string* error) {
  if (!port.empty()) {
    *error = "--com names a Windows COM port; here dfsim offers a pty (--pty)";
    return false;
  }
  char name[256];
  int master = -1, slave = -1;
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    *error = std::string("openpty: ") + strerror(errno);
    return false;
  }
  // Raw from the start: with the default line discipline the slave would echo
  // the printer's own replies back to it before the till opens the port.
  struct termios t;
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  // Just the master is non-blocking, since the loop reads and writes that end; the slave is merely
  // held.
  MakeNonBlocking(master);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  out->stream = master;
  out->held = slave;
  out->name = name;
  return true;
}

bool LinkSerialLine(const SerialLine& line, const std::string& link, std::string* error) {
  // symlink fails when the name exists, so a link left from an earlier run has to go first. The
  // result is ignored because a missing name is the usual case.
  unlink(link.c_str());
  if (symlink(line.name.c_str(), link.c_str()) != 0) {
    *error = link + ": " + strerror(errno);
    return false;
  }
  return true;
}

void UnlinkSerialLine(const std::string& link) { unlink(link.c_str()); }

Stream ListenLoopback(int port, int* boundPort, std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + strerror(errno);
    return kNoStream;
  }
  int one = 1;
  // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    *error = std::string("listen on 127.0.0.1: ") + strerror(errno);
    close(fd);
    return kNoStream;
  }
  // bind may have picked the port itself (port 0), so the number is asked back from the socket.
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *boundPort = ntohs(address.sin_port);
  MakeNonBlocking(fd);
  return fd;
}

Stream AcceptClient(Stream listener) {
  int fd = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return kNoStream;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

long ReadSome(Stream stream, bool, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    // A count of 0 from read means the other side has closed, and it falls through to -1. "Nothing
    // yet" comes as EAGAIN and becomes 0, so size must not be 0 or a live stream would look ended.
    ssize_t n = read(Fd(stream), buffer, size);
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return -1;
  }
}

long WriteSome(Stream stream, bool tcp, const std::uint8_t* bytes, std::size_t count) {
  for (;;) {
    // MSG_NOSIGNAL makes a vanished client an error and not a SIGPIPE, but send works on sockets
    // alone, so the pty takes write. Either may accept fewer bytes than offered, and the caller
    // keeps the rest.
    ssize_t n = tcp ? send(Fd(stream), bytes, count, MSG_NOSIGNAL) : write(Fd(stream), bytes, count);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

void CloseStream(Stream* stream) {
  if (*stream >= 0) close(Fd(*stream));
  *stream = kNoStream;
}

int OpenRecordFile(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// Repeats a write cut off by a signal before it began; the count returned may still be smaller
// than asked, or -1.
long AppendRecord(int file, const std::uint8_t* bytes, std::size_t count) {
  for (;;) {
    ssize_t n = write(file, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

void WriteStandardOutputAsIs() {}

void CatchStopRequests() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A write to a pipe nobody reads then fails with EPIPE and does not end the process.
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  // Both signals stay blocked while the loop works, and one that arrives meanwhile is kept
  // pending. The former mask goes to waiting, from which both are then removed so that ppoll can
  // let them in.
  sigprocmask(SIG_BLOCK, &blocked, &waiting);
  sigdelset(&waiting, SIGINT);
  sigdelset(&waiting, SIGTERM);
}

bool StopRequested() { return stopRequested != 0; }

Readiness WaitReady(const WaitSet& set, std::chrono::nanoseconds timeout) {
  auto events = [](bool read, bool write) {
    return static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
  };
  std::vector<pollfd> fds;
  if (set.listener >= 0) fds.push_back(pollfd{Fd(set.listener), POLLIN, 0});
  // Entered even when neither reading nor writing is wanted, as poll reports errors and hang-ups
  // regardless.
  if (set.serial >= 0) fds.push_back(pollfd{Fd(set.serial), events(set.serialRead, set.serialWrite), 0});
  if (set.client >= 0) fds.push_back(pollfd{Fd(set.client), events(set.clientRead, set.clientWrite), 0});
  timespec limit{};
  timespec* limitPointer = nullptr;
  // For example, 1.5 s becomes 1 second and 500,000,000 nanoseconds; a negative timeout leaves the
  // pointer null, and ppoll then waits without limit.
  if (timeout.count() >= 0) {
    limit.tv_sec = timeout.count() / 1'000'000'000;
    limit.tv_nsec = timeout.count() % 1'000'000'000;
    limitPointer = &limit;
  }
  Readiness ready;
  // ppoll swaps the mask and starts waiting in one step. A stop signal that came between the
  // caller's test of the flag and this call is delivered here and ends the wait, where a plain
  // poll would sleep on.
  if (ppoll(fds.data(), fds.size(), limitPointer, &waiting) < 0) return ready;  // a signal
  for (const pollfd& p : fds) {
    // Hang-ups and errors count as ready too, so that the next read or write meets the failure and
    // returns -1.
    if (p.revents == 0) continue;
    if (p.fd == set.listener) ready.listener = true;
    if (p.fd == set.serial) ready.serial = true;
    if (p.fd == set.client) ready.client = true;
  }
  return ready;
}

}  // namespace dfsim
