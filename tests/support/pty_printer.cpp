/*
 * Plays the printer's side of a serial line on a pseudo-terminal, with a scripted set of replies,
 * and provides the temporary configuration that points the library at it. A background thread
 * reads the master end, adds the bytes to the received text, and writes a step's reply once its
 * request has appeared. Test threads and that thread share the script, the received text and the
 * descriptors under one mutex, and a condition variable announces new bytes. A pipe wakes the
 * thread out of its poll, either to stop or to let go of the master.
 */
#include "support/pty_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace zdf_test {

PtyPrinter::PtyPrinter() {
  int slave = -1;
  char name[256];
  if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  slavePath_ = name;
  struct termios t;
  tcgetattr(slave, &t);
  // Raw mode stops the terminal layer from echoing bytes or translating CR and LF, which would
  // alter the frames.
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  // Holding the slave open keeps the master readable when the library closes
  // its own descriptor between connections.
  slaveKeeper_ = slave;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slaveKeeper_, F_SETFD, FD_CLOEXEC);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Started last, since Run uses the descriptors and the pipe set up above.
  thread_ = std::thread([this] { Run(); });
}

// Any byte other than 'w' ends Run. The thread is joined before the descriptors are closed,
// because it may still be polling them.
PtyPrinter::~PtyPrinter() {
  if (stopPipe_[1] >= 0) {
    char c = 'x';
    ssize_t ignored = write(stopPipe_[1], &c, 1);
    (void)ignored;
  }
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) close(master_);
  if (slaveKeeper_ >= 0) close(slaveKeeper_);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

void PtyPrinter::Answer(const std::string& request, const std::string& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(Step{request, reply});
}

std::string PtyPrinter::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// Returns whatever has arrived when the time is up, possibly fewer than count bytes, so the caller
// has to compare the result.
std::string PtyPrinter::WaitReceived(std::size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= count; });
  return received_;
}

void PtyPrinter::ClearReceived() {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
  // The search position is an offset into the received text and must go back to 0 with it. Script
  // steps not yet answered stay in place.
  matchedUpTo_ = 0;
}

void PtyPrinter::Send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (master_ >= 0) {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }
}

void PtyPrinter::HangUp() {
  int master;
  int keeper;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    master = master_;
    keeper = slaveKeeper_;
    // From here on the thread's next pass sees -1 and polls only the pipe.
    master_ = -1;
    slaveKeeper_ = -1;
    // The pty hangs up only when the last reference to the master goes, and
    // the peer thread's poll holds one: wait until it has left that poll.
    const unsigned long request = ++wakeRequests_;
    char c = 'w';
    ssize_t ignored = write(stopPipe_[1], &c, 1);
    (void)ignored;
    changed_.wait_for(lock, std::chrono::seconds(2), [&] { return wakeAcks_ >= request; });
  }
  if (keeper >= 0) close(keeper);
  if (master >= 0) close(master);
}

void PtyPrinter::Run() {
  char buffer[4096];
  for (;;) {
    int fd;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fd = master_;
    }
    struct pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    // The 50 ms limit makes the loop look at master_ again even when nothing happens.
    int n = poll(fds, fd >= 0 ? 2 : 1, 50);
    if (n < 0) continue;
    if ((fds[0].revents & POLLIN) != 0) {
      char c = 0;
      if (read(stopPipe_[0], &c, 1) == 1 && c == 'w') {
        std::lock_guard<std::mutex> lock(mutex_);
        wakeAcks_ = wakeRequests_;
        changed_.notify_all();
        continue;
      }
      return;
    }
    if (fd < 0 || (fds[1].revents & POLLIN) == 0) {
      if (fd >= 0 && (fds[1].revents & (POLLHUP | POLLERR)) != 0) {
        // No slave open right now; wait for the library to open it again.
        struct timespec pause = {0, 5000000};
        nanosleep(&pause, nullptr);
      }
      continue;
    }
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(buffer, static_cast<std::size_t>(got));
    // Steps are answered strictly in order, each once, and an unmatched first step holds back the
    // rest. A request split over two reads matches when its second part arrives; two requests in
    // one read are both answered in this loop.
    while (!script_.empty()) {
      const Step& step = script_.front();
      std::size_t at = received_.find(step.request, matchedUpTo_);
      if (at == std::string::npos) break;
      matchedUpTo_ = at + step.request.size();
      if (!step.reply.empty() && master_ >= 0) {
        ssize_t ignored = write(master_, step.reply.data(), step.reply.size());
        (void)ignored;
      }
      script_.pop_front();
    }
    changed_.notify_all();
  }
}

// Changes the working directory of the whole process, so that ZORBIKDF.INI is found there; the
// destructor changes back before removing the directory.
TempConfigDir::TempConfigDir(const std::string& iniText) {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
  char pattern[] = "/tmp/zdftest.XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  Rewrite(iniText);
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempConfigDir::~TempConfigDir() {
  if (!previous_.empty()) {
    int ignored = chdir(previous_.c_str());
    (void)ignored;
  }
  std::remove((path_ + "/ZORBIKDF.INI").c_str());
  rmdir(path_.c_str());
}

void TempConfigDir::Rewrite(const std::string& iniText) {
  std::ofstream out(path_ + "/ZORBIKDF.INI", std::ios::binary | std::ios::trunc);
  out << iniText;
}

// Port 5 on /dev/pts/3 gives a "[COM5]" line followed by "Device=/dev/pts/3".
std::string DeviceSection(int port, const std::string& device) {
  return "[COM" + std::to_string(port) + "]\nDevice=" + device + "\n";
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Every byte becomes two upper-case digits and a space, the last one included: ESC P gives "1B 50
// ".
std::string Hex(const std::string& bytes) {
  std::string out;
  char cell[4];
  for (unsigned char c : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", c);
    out += cell;
  }
  return out;
}

}  // namespace zdf_test
