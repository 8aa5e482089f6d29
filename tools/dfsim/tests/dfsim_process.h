// Runs dfsim as a child process for a test, and talks to it with raw bytes
// over its pty or its TCP port.
#ifndef DFSIM_TESTS_DFSIM_PROCESS_H
#define DFSIM_TESTS_DFSIM_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace dfsim_test {

// Frames as the till writes them.
std::string Frame(const std::string& payload);       // two upper-case hex digits
std::string ShortFrame(const std::string& payload);  // lower-case, no leading zero
std::string BareFrame(const std::string& payload);   // no check sum
std::uint8_t Sum(const std::string& payload);
std::string Hex(const std::string& bytes);
// The offset just past the first receipt closing frame ("1;...$e") among the
// bytes a till wrote; throws when there is none.
std::size_t ClosingEnd(const std::string& bytes);

class DfsimProcess {
 public:
  // Starts dfsim with args (plus --paper and --received into a private
  // directory) and waits
  // for its "ready" line.
  explicit DfsimProcess(const std::vector<std::string>& args);
  ~DfsimProcess();
  DfsimProcess(const DfsimProcess&) = delete;
  DfsimProcess& operator=(const DfsimProcess&) = delete;

  pid_t Pid() const { return pid_; }
  const std::string& PtyPath() const { return ptyPath_; }
  int TcpPort() const { return tcpPort_; }
  // Everything dfsim wrote on standard output before "ready".
  const std::string& Announcement() const { return announcement_; }
  const std::string& Directory() const { return directory_; }
  // The virtual paper so far.
  std::string Paper() const;
  // Every byte dfsim has read from the till so far.
  std::string Received() const;
  // Stops dfsim with SIGTERM and waits for it; its exit status.
  int Stop();

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string directory_;
  std::string ptyPath_;
  int tcpPort_ = -1;
  std::string announcement_;
};

// Receipts on the simulator's paper (one "SUMA PLN" line each).
int PrintedReceipts(const DfsimProcess& sim);

// One end of a byte stream to dfsim: the pty slave or a TCP connection.
class RawLink {
 public:
  static RawLink Pty(const std::string& path);
  static RawLink Tcp(int port, const char* address = "127.0.0.1");
  RawLink(RawLink&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawLink& operator=(RawLink&& other) noexcept;
  ~RawLink();

  bool Connected() const { return fd_ >= 0; }
  // Writes bytes, waiting at most timeoutMs for the other end to take them.
  void Write(const std::string& bytes, int timeoutMs = 5000);
  // Reads until the bytes end with ESC '\', count bytes arrived, or the time
  // is up; whatever came.
  std::string ReadFrame(int timeoutMs = 2000);
  std::string ReadBytes(std::size_t count, int timeoutMs = 2000);
  // Whatever arrives within the time.
  std::string ReadFor(int ms);
  // True when the other end closes or hangs up within the time.
  bool WaitClosed(int timeoutMs);

  // Conveniences: the status byte after ENQ, and the last error number.
  int Enq();
  int ErrorNumber();

 private:
  explicit RawLink(int fd) : fd_(fd) {}
  std::string Read(std::size_t count, bool untilFrameEnd, int timeoutMs);
  int fd_ = -1;
};

}  // namespace dfsim_test

#endif
