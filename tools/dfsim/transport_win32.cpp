/*
 * Serves the event loop on Windows, with a COM port as the serial line and Winsock for TCP. Both
 * kinds travel as a Stream, so the tcp argument of ReadSome and WriteSome selects the system call,
 * while CloseStream finds the kind out by itself. WaitReady can use select for the sockets alone,
 * so it waits in short slices and reports the serial line as ready whenever it is wanted. The
 * caller therefore has to loop, accept calls that move nothing, and test StopRequested between
 * waits.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "transport.h"

namespace dfsim {
namespace {

// Atomic because the console handler sets it on a thread of its own.
std::atomic<bool> stopRequested{false};

// A COM port cannot join a select(), so a wait that includes one is cut
// into slices short enough that its bytes keep the line's pace; stop
// requests arrive on another thread and are noticed at the next slice.
constexpr auto kSerialSlice = std::chrono::milliseconds(2);
// Used when no serial line is in the set: the sockets wake select themselves, so this bounds just
// the delay before a stop is noticed.
constexpr auto kStopSlice = std::chrono::milliseconds(50);

BOOL WINAPI OnConsoleStop(DWORD) {
  stopRequested = true;
  // TRUE marks the event as handled; for Ctrl+C the default handler would otherwise end the
  // process at once.
  return TRUE;
}

SOCKET Socket(Stream stream) { return static_cast<SOCKET>(stream); }
HANDLE Handle(Stream stream) { return reinterpret_cast<HANDLE>(stream); }

std::string LastError(const char* what, DWORD code) {
  // Zeroed, so that a code without a system text leaves an empty string after the colon. System
  // texts end in CR LF, which is stripped below so that the message stays on one line.
  char text[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string message = std::string(what) + ": " + text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

bool StartWinsock(std::string* error) {
  // The initialiser runs once, at the first call, and later calls reuse its result. WSAStartup
  // returns its error code directly, so WSAGetLastError is not asked.
  static int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) *error = LastError("WSAStartup", static_cast<DWORD>(started));
  return started == 0;
}

}  // namespace

bool OpenSerialLine(const std::string& port, SerialLine* out, std::string* error) {
  if (port.empty()) {
    *error = "a pty needs a POSIX system; on Windows give --com NAME";
    return false;
  }
  // The plain name works for COM1 to COM9 alone; COM12 must be opened as \\.\COM12. A name that
  // already has the prefix is kept as it is.
  std::string path = port.rfind("\\\\.\\", 0) == 0 ? port : "\\\\.\\" + port;
  // Share mode 0 gives dfsim the port to itself, and serial ports have to be opened with
  // OPEN_EXISTING.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = LastError(port.c_str(), GetLastError());
    return false;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // Starts from the port's present settings, so that the fields not set below keep valid values.
  GetCommState(h, &dcb);
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  // All handshaking is off: the bytes pass unchanged, and a till that does not drive the control
  // lines cannot stall the output.
  dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = FALSE;
  dcb.fOutX = dcb.fInX = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  // Reads return at once with what is there; a write gives up after a while
  // rather than hold the loop when nobody drains the line.
  COMMTIMEOUTS timeouts{};
  // MAXDWORD together with the two read totals left at 0 is the combination that makes ReadFile
  // return at once, even with no bytes.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.WriteTotalTimeoutConstant = 100;
  if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &timeouts)) {
    *error = LastError(port.c_str(), GetLastError());
    CloseHandle(h);
    return false;
  }
  // The held member keeps kNoStream, as a COM port has no second end to keep open.
  out->stream = reinterpret_cast<Stream>(h);
  out->name = port;
  return true;
}

bool LinkSerialLine(const SerialLine&, const std::string& link, std::string* error) {
  *error = link + ": a link to the line needs a POSIX system";
  return false;
}

void UnlinkSerialLine(const std::string&) {}

Stream ListenLoopback(int port, int* boundPort, std::string* error) {
  // Winsock has to be started before the first socket call, and this is the one place that does
  // it; AcceptClient needs a listener made here.
  if (!StartWinsock(error)) return kNoStream;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    *error = LastError("socket", static_cast<DWORD>(WSAGetLastError()));
    return kNoStream;
  }
  // Windows' SO_REUSEADDR would let another program take the port too; the
  // exclusive kind is what the POSIX one means.
  BOOL one = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0) {
    *error = LastError("listen on 127.0.0.1", static_cast<DWORD>(WSAGetLastError()));
    closesocket(s);
    return kNoStream;
  }
  int length = sizeof address;
  // Reads back the port that bind chose when port was 0.
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  *boundPort = ntohs(address.sin_port);
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  return static_cast<Stream>(s);
}

Stream AcceptClient(Stream listener) {
  // INVALID_SOCKET also covers the ordinary case that nobody is waiting, since the listener does
  // not block.
  SOCKET s = accept(Socket(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kNoStream;
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  BOOL one = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  return static_cast<Stream>(s);
}

long ReadSome(Stream stream, bool tcp, std::uint8_t* buffer, std::size_t size) {
  // The system calls take an int or a DWORD, so one call moves at most 65,536 bytes and the caller
  // comes back for more.
  int want = static_cast<int>(std::min<std::size_t>(size, 1 << 16));
  if (tcp) {
    // A count of 0 means the client has closed and ends in -1; WSAEWOULDBLOCK means nothing has
    // arrived yet.
    int n = recv(Socket(stream), reinterpret_cast<char*>(buffer), want, 0);
    if (n > 0) return n;
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return 0;
    return -1;
  }
  DWORD n = 0;
  // On the serial line, success with n = 0 is the normal "nothing there", so unlike on a socket it
  // is no end of stream.
  if (!ReadFile(Handle(stream), buffer, static_cast<DWORD>(want), &n, nullptr)) return -1;
  return static_cast<long>(n);
}

long WriteSome(Stream stream, bool tcp, const std::uint8_t* bytes, std::size_t count) {
  int give = static_cast<int>(std::min<std::size_t>(count, 1 << 16));
  if (tcp) {
    int n = send(Socket(stream), reinterpret_cast<const char*>(bytes), give, 0);
    if (n >= 0) return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
  }
  DWORD n = 0;
  // When the 100 ms limit runs out, WriteFile still succeeds and n tells how many bytes went out,
  // possibly 0. The caller must go by the count and offer the rest again.
  if (!WriteFile(Handle(stream), bytes, static_cast<DWORD>(give), &n, nullptr)) return -1;
  return static_cast<long>(n);
}

void CloseStream(Stream* stream) {
  if (*stream == kNoStream) return;
  // Sockets and handles are told apart by asking Winsock about the value.
  int type = 0;
  int length = sizeof type;
  // The query succeeds for a socket and fails for any other handle. The distinction matters
  // because a socket must be closed with closesocket and a COM port with CloseHandle.
  if (getsockopt(Socket(*stream), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0)
    closesocket(Socket(*stream));
  else
    CloseHandle(Handle(*stream));
  *stream = kNoStream;
}

int OpenRecordFile(const std::string& path) {
  // Binary mode keeps CR from being put before each LF, so the record matches the bytes received;
  // child processes do not inherit the file.
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long AppendRecord(int file, const std::uint8_t* bytes, std::size_t count) {
  return _write(file, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 16)));
}

void WriteStandardOutputAsIs() { _setmode(_fileno(stdout), _O_BINARY); }

void CatchStopRequests() { SetConsoleCtrlHandler(OnConsoleStop, TRUE); }

bool StopRequested() { return stopRequested; }

Readiness WaitReady(const WaitSet& set, std::chrono::nanoseconds timeout) {
  // With a COM port and a timeout of 10 ms the wait lasts 2 ms; without one it lasts the full 10
  // ms, and a negative timeout leaves the slice as it is. Returning early with nothing ready is
  // therefore normal.
  std::chrono::nanoseconds slice = set.serial != kNoStream ? std::chrono::nanoseconds(kSerialSlice)
                                                           : std::chrono::nanoseconds(kStopSlice);
  if (timeout.count() >= 0) slice = std::min(slice, timeout);
  Readiness ready;
  // The serial line is simply tried: its reads and writes never wait.
  ready.serial = set.serial != kNoStream && (set.serialRead || set.serialWrite);
  fd_set readable, writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  if (set.listener != kNoStream) FD_SET(Socket(set.listener), &readable);
  if (set.client != kNoStream && set.clientRead) FD_SET(Socket(set.client), &readable);
  if (set.client != kNoStream && set.clientWrite) FD_SET(Socket(set.client), &writable);
  // select fails at once when all its sets are empty, which would turn the loop into a busy one,
  // so the slice is slept through here. A slice below one millisecond rounds down to Sleep(0).
  if (readable.fd_count == 0 && writable.fd_count == 0) {
    Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count()));
    return ready;
  }
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(slice).count();
  timeval limit{static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
  // Windows ignores the first argument. On a timeout or an error the serial flag set above is
  // still returned, so the COM port gets its turn in each slice.
  if (select(0, &readable, &writable, nullptr, &limit) <= 0) return ready;
  if (set.listener != kNoStream && FD_ISSET(Socket(set.listener), &readable)) ready.listener = true;
  if (set.client != kNoStream &&
      (FD_ISSET(Socket(set.client), &readable) || FD_ISSET(Socket(set.client), &writable)))
    ready.client = true;
  return ready;
}

}  // namespace dfsim
