/*
 * Gives the tests loopback TCP endpoints that answer from a script, hang, refuse, or pass bytes to
 * a serial device through a ser2net process. The scripted peer has one thread that accepts and
 * reads; test calls change the shared state under one mutex and write to a pipe when the thread
 * has to rebuild its poll set. The thread signals a condition variable after a round of events,
 * and the waiting calls then test their condition again. Stopping the listener has to come before
 * resuming it, and closed connections stay in the list so that indexes keep their meaning.
 */
#include "support/tcp_peer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zdf_test {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A socket bound to 127.0.0.1 on a port of the system's choice.
int BoundSocket(int* port, int receiveBuffer) {
  // Close-on-exec keeps a spawned server from inheriting the socket and holding its port after the
  // test has closed it.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a = Loopback(0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind failed");
  socklen_t length = sizeof a;
  // The bind asked for port 0, so the number the system chose has to be read back.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

TcpPeer::TcpPeer(Options options) : reading_(options.reading) {
  // Set on the listener, the buffer size is inherited by every accepted
  // connection before its window is first announced.
  listener_ = BoundSocket(&port_, options.receiveBuffer);
  // So that a listener can take the port again while connections accepted
  // from this one (which inherit the option) still hold it.
  int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (listen(listener_, 8) != 0) throw std::runtime_error("listen failed");
  // Non-blocking, so that the loop in Run() that drains the pipe ends when it is empty instead of
  // hanging with the mutex held.
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  // Started last, since Run() uses the listener and the pipe from its first round.
  thread_ = std::thread([this] { Run(); });
}

TcpPeer::~TcpPeer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // The flag is set before the wake-up, so the thread finds it when it next takes the mutex.
  // Descriptors are closed after the join, when nothing polls them any more.
  Wake();
  if (thread_.joinable()) thread_.join();
  for (Connection& c : connections_) {
    if (c.fd >= 0) close(c.fd);
  }
  if (listener_ >= 0) close(listener_);
  close(wakePipe_[0]);
  close(wakePipe_[1]);
}

void TcpPeer::Wake() {
  char c = 'w';
  // A failed write on a full pipe loses nothing: the bytes already there make poll return.
  ssize_t ignored = write(wakePipe_[1], &c, 1);
  (void)ignored;
}

// Steps are tried when bytes arrive on the newest connection, so add one before its request is
// sent; adding it does not itself trigger a search.
void TcpPeer::Answer(const std::string& request, const std::string& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(Step{request, reply});
}

int TcpPeer::Connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(connections_.size());
}

bool TcpPeer::WaitConnections(int count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts closed connections too, and gives false if the time runs out first.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return static_cast<int>(connections_.size()) >= count; });
}

std::string TcpPeer::Received(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(connections_.size())) return std::string();
  return connections_[index].received;
}

// After a time-out this returns what has arrived, possibly fewer than count bytes, or an empty
// string if the connection does not exist. The index must not be negative.
std::string TcpPeer::WaitReceived(int index, std::size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return index < static_cast<int>(connections_.size()) && connections_[index].received.size() >= count;
  });
  if (index >= static_cast<int>(connections_.size())) return std::string();
  return connections_[index].received;
}

// The flag is set by ReadFrom(), so a close goes unnoticed while reading is off. A connection
// ended by ResetNewest() never gets the flag.
bool TcpPeer::WaitClosedByClient(int index, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return index < static_cast<int>(connections_.size()) && connections_[index].closedByClient;
  });
}

void TcpPeer::Send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (connections_.empty() || connections_.back().fd < 0) return;
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test program.
  ssize_t ignored = send(connections_.back().fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  (void)ignored;
}

void TcpPeer::CloseNewest() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A shutdown sends the end of the stream at once; the descriptor itself is
  // closed by the peer's thread once the library has closed its side.
  if (!connections_.empty() && connections_.back().fd >= 0) shutdown(connections_.back().fd, SHUT_WR);
}

void TcpPeer::ResetNewest() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (connections_.empty() || connections_.back().fd < 0) return;
  Connection& c = connections_.back();
  // Lingering switched on with a time of 0 makes close drop unsent data and send a reset instead
  // of an orderly end.
  struct linger abort = {1, 0};
  setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  // The reset goes out once the peer thread's poll lets go of the socket.
  close(c.fd);
  // With -1 here poll skips the entry, and Send() and CloseNewest() leave it alone.
  c.fd = -1;
  Wake();
}

// Call it after StopListening(); otherwise listener_ stays open and the wait gives up after three
// seconds. The wait releases the mutex, which the thread needs to close the old listener.
bool TcpPeer::ResumeListening() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The thread closes the old listener once it sees it shut down.
  if (!changed_.wait_for(lock, std::chrono::seconds(3), [&] { return listener_ < 0; })) return false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = Loopback(port_);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return false;
  }
  listener_ = fd;
  // The thread may be asleep on a poll set without a listener; the wake-up makes it build one with
  // the new descriptor.
  Wake();
  return true;
}

void TcpPeer::StopListening() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing the listener while the thread polls it would race; shutdown makes
  // the system refuse new connections and the thread closes it.
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  Wake();
}

void TcpPeer::ResumeReading() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reading_ = true;
  }
  // The current poll set holds no connections, so bytes already waiting would not rouse the thread
  // by themselves.
  Wake();
}

// Called with mutex_ held. It takes one buffer's worth per round; poll reports the rest again.
void TcpPeer::ReadFrom(Connection& c) {
  char buffer[65536];
  ssize_t got = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // Zero is the end of the stream, a negative count an error such as a reset; both are recorded as
  // a close by the client.
  if (got <= 0) {
    close(c.fd);
    c.fd = -1;
    c.closedByClient = true;
    return;
  }
  c.received.append(buffer, static_cast<std::size_t>(got));
  if (&c != &connections_.back()) return;
  while (!script_.empty()) {
    const Step& step = script_.front();
    // The search starts after the previous match, and one arrival can satisfy several steps. With
    // "ABCD" received and steps "B" and "D", the first match is at 1 and moves matchedUpTo to 2,
    // the second is at 3 and moves it to 4.
    std::size_t at = c.received.find(step.request, c.matchedUpTo);
    if (at == std::string::npos) break;
    c.matchedUpTo = at + step.request.size();
    // A step with an empty reply is used up silently, which lets a script pass over a request.
    if (!step.reply.empty()) {
      ssize_t ignored = send(c.fd, step.reply.data(), step.reply.size(), MSG_NOSIGNAL);
      (void)ignored;
    }
    script_.pop_front();
  }
}

void TcpPeer::Run() {
  for (;;) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      // Slot 0 is the pipe, slot 1 the listener, connections follow from 2. A closed listener
      // keeps its slot as -1, which poll ignores, so the positions hold.
      fds.push_back({wakePipe_[0], POLLIN, 0});
      fds.push_back({listener_, POLLIN, 0});
      if (reading_) {
        for (const Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
      }
    }
    // Polls without the mutex, so that test calls can go on meanwhile; a signal that interrupts it
    // just starts a new round.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if ((fds[0].revents & POLLIN) != 0) {
      char drain[64];
      while (read(wakePipe_[0], drain, sizeof drain) > 0) {
      }
    }
    if (listener_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        Connection c;
        c.fd = fd;
        connections_.push_back(c);
      } else if ((fds[1].revents & POLLHUP) != 0) {
        close(listener_);
        listener_ = -1;
      }
    }
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      // Looked up by descriptor, because the list may have changed while poll ran.
      for (Connection& c : connections_) {
        if (c.fd == fds[i].fd) ReadFrom(c);
      }
    }
    changed_.notify_all();
  }
}

FullListener::FullListener() {
  listener_ = BoundSocket(&port_, 0);
  // A backlog of 0 leaves room for one connection in the accept queue.
  if (listen(listener_, 0) != 0) throw std::runtime_error("listen failed");
}

FullListener::~FullListener() {
  for (int fd : fillers_) close(fd);
  close(listener_);
}

bool FullListener::Fill() {
  // A handful of connects fills the queue on any system.
  for (int i = 0; i < 8; ++i) {
    // Non-blocking, so a connect that gets no answer can be timed by poll instead of stalling the
    // test.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a = Loopback(port_);
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers_.push_back(fd);
    if (rc == 0) continue;
    pollfd p = {fd, POLLOUT, 0};
    // A finished or failed connect makes poll return an event; 300 ms without one means the queue
    // is full. The fillers stay open to keep their places.
    if (poll(&p, 1, 300) == 0) return true;
  }
  return false;
}

// Blocks until a connection is waiting; the caller has to close the descriptor.
int FullListener::AcceptOne() { return accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); }

RefusingPort::RefusingPort() { fd_ = BoundSocket(&port_, 0); }

RefusingPort::~RefusingPort() { close(fd_); }

int FreePort() {
  int port = 0;
  int fd = BoundSocket(&port, 0);
  close(fd);
  return port;
}

// Reads the kernel's socket table instead of connecting, so the server sees no extra client. Port
// 8080 is 1F90 in hex, so the loopback entry sought is "0100007F:1F90"; state 0A means listening.
bool Listening(int port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  std::getline(in, line);
  char wantLocal[16];
  char wantAny[16];
  std::snprintf(wantLocal, sizeof wantLocal, "0100007F:%04X", port);
  std::snprintf(wantAny, sizeof wantAny, "00000000:%04X", port);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "0A" && (local == wantLocal || local == wantAny)) return true;
  }
  return false;
}

bool Ser2Net::Installed() { return access(kProgram, X_OK) == 0; }

Ser2Net::Ser2Net(int port, const std::string& device) : port_(port) {
  char pattern[] = "/tmp/zdfser2net.XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  std::ofstream out(dir_ + "/ser2net.yaml", std::ios::trunc);
  // A raw TCP port (no telnet), the line as the printer wants it, modem lines
  // ignored (a pseudo-terminal has none), and a new client taking the line
  // from an old one that has not noticed its connection is gone.
  out << "%YAML 1.1\n---\n"
      << "connection: &printer\n"
      << "  accepter: tcp,127.0.0.1," << port << "\n"
      << "  connector: serialdev," << device << ",9600n81,local\n"
      << "  options:\n"
      << "    kickolduser: true\n";
}

Ser2Net::~Ser2Net() {
  Stop();
  std::remove((dir_ + "/ser2net.yaml").c_str());
  std::remove((dir_ + "/ser2net.log").c_str());
  rmdir(dir_.c_str());
}

bool Ser2Net::Start(int timeoutMs) {
  if (pid_ > 0) return true;
  std::string config = dir_ + "/ser2net.yaml";
  std::string log = dir_ + "/ser2net.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Has to follow the open of descriptor 1, so that errors land in the same log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // -n -d: in the foreground under the pid we were given; -u: no lock files
  // in the system's lock directory.
  const char* argv[] = {kProgram, "-n", "-d", "-u", "-c", config.c_str(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, kProgram, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  pid_ = pid;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Listening(port_)) return true;
    int status = 0;
    // A server that exits early is reaped here, and its pid forgotten so that Stop() cannot signal
    // an unrelated process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    usleep(10000);
  }
  // On a time-out pid_ is kept, so Stop() or the destructor still ends the process.
  return false;
}

void Ser2Net::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Zero means still running. After five seconds SIGKILL follows, and the blocking wait reaps the
  // process.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    usleep(10000);
  }
  pid_ = -1;
}

std::string Ser2Net::Log() const {
  std::ifstream in(dir_ + "/ser2net.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace zdf_test
