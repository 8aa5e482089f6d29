// What the link benchmarks run against: dfsim processes started on demand
// (and stopped by their process ids when the program ends), a ZORBIKDF.INI
// that names them as COM ports, and the raw floor, a bare descriptor that
// moves the same bytes with one write() per frame and plain read()s.
#ifndef ZORBIKDF_BENCH_LINKS_H
#define ZORBIKDF_BENCH_LINKS_H

#include <cstddef>
#include <string>
#include <vector>

#include "zdf.h"

namespace zdf_bench {

// The COM port numbers of the benchmark's links, as its ZORBIKDF.INI names them.
enum class Port : int {
  kPty = 1,        // dfsim on a pty, unpaced
  kTcp = 2,        // dfsim on 127.0.0.1, unpaced
  kPacedPty = 3,   // dfsim --baud 9600 on a pty
  kSer2Net = 4,    // ser2net on 127.0.0.1, its line the paced pty
  kSilentPty = 5,  // dfsim that stops answering after the connection
  kSilentTcp = 6,
};

// Where a link's far end is: a pty path or a TCP port on 127.0.0.1.
struct Endpoint {
  std::string ptyPath;
  int tcpPort = -1;
};

// Starts the far end of the port if it is not running yet.  The silent ones
// are started afresh on every call, since they answer only one connection.
// False with a message when something could not be started.
bool Prepare(Port port, Endpoint* out, std::string* error);

// Connects the legacy face to the port, with read time-outs of readMs.
bool ConnectLegacy(Port port, int readMs, std::string* error);

// Opens a handle of the handle face on the port's far end, with read
// time-outs of readMs; null with a message when that failed.
zdf_printer* OpenHandle(Port port, int readMs, std::string* error);

// Stops everything Prepare started, each by its own process id.
void StopAll();
// From a signal handler: SIGTERM to every process Prepare started, by id.
void KillStartedFromSignal();

// The bytes that answer a frame ended with ESC '\'.
bool EndsFrame(const char* bytes, std::size_t count);

// A raw descriptor to the far end: a pty slave in raw mode or a TCP socket
// with TCP_NODELAY; reads wait at most two seconds.
class RawLink {
 public:
  static RawLink Open(const Endpoint& endpoint, std::string* error);
  // The far end of port, made ready by Prepare first.
  static RawLink Open(Port port, std::string* error);
  RawLink(RawLink&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawLink(const RawLink&) = delete;
  RawLink& operator=(const RawLink&) = delete;
  ~RawLink();

  bool Valid() const { return fd_ >= 0; }
  // One write() for the block (looping only if the kernel takes part of it).
  bool Write(const std::string& bytes);
  // One read() of the status byte that answers ENQ; -1 on a time-out.
  int ReadByte();
  // Reads in bulk until the bytes end with ESC '\'; the count, or -1.
  long ReadReply(char* buffer, std::size_t capacity);

 private:
  explicit RawLink(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace zdf_bench

#endif
