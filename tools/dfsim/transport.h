// What the event loop needs from the system, the same on every platform: the
// serial line (a pseudo-terminal on POSIX, a COM port by name on Windows), a
// TCP server on 127.0.0.1 as a remote serial-port server offers one, streams
// that never block, a bounded wait on them, and a stop asked for from outside.
#ifndef DFSIM_TRANSPORT_H
#define DFSIM_TRANSPORT_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dfsim {

// A descriptor on POSIX, a SOCKET or HANDLE on Windows; all fit and none is -1.
using Stream = std::intptr_t;
constexpr Stream kNoStream = -1;

struct SerialLine {
  Stream stream = kNoStream;
  Stream held = kNoStream;  // a pty's slave, held open so that the line survives the till closing its end
  std::string name;         // what a till opens: the slave's path, or the COM port's name
};

// POSIX: a new raw pty pair, port empty. Windows: the COM port named port.
// False with a message in error.
bool OpenSerialLine(const std::string& port, SerialLine* out, std::string* error);

// Makes link name the line (a symbolic link to the pty); false with a message in error.
bool LinkSerialLine(const SerialLine& line, const std::string& link, std::string* error);
void UnlinkSerialLine(const std::string& link);

// A non-blocking listening socket on 127.0.0.1; port 0 picks a free one,
// which *boundPort then names. kNoStream with a message in error.
Stream ListenLoopback(int port, int* boundPort, std::string* error);

// The next waiting connection, non-blocking and without send delay, or kNoStream.
Stream AcceptClient(Stream listener);

// Bytes moved (more than 0), 0 when none can move now, -1 when the stream has
// ended or failed.
long ReadSome(Stream stream, bool tcp, std::uint8_t* buffer, std::size_t size);
long WriteSome(Stream stream, bool tcp, const std::uint8_t* bytes, std::size_t count);
void CloseStream(Stream* stream);

// A file that every byte read from a till is appended to; -1 when it cannot be opened.
int OpenRecordFile(const std::string& path);
long AppendRecord(int file, const std::uint8_t* bytes, std::size_t count);

// Standard output takes bytes as they are: Windows would put CR before every
// LF, and the paper and the announcement are to be the same bytes everywhere.
void WriteStandardOutputAsIs();

// Takes over the platform's stop requests (SIGINT and SIGTERM, or the
// console's Ctrl+C and close) at once, so that one asked for during start-up
// is not lost.
void CatchStopRequests();
bool StopRequested();

struct WaitSet {
  Stream listener = kNoStream;
  Stream serial = kNoStream;
  bool serialRead = false, serialWrite = false;
  Stream client = kNoStream;
  bool clientRead = false, clientWrite = false;
};
struct Readiness {
  bool listener = false, serial = false, client = false;
};

// Waits until something in set is ready, a stop is asked for, or timeout
// passes (negative: no limit of its own).
Readiness WaitReady(const WaitSet& set, std::chrono::nanoseconds timeout);

}  // namespace dfsim

#endif
