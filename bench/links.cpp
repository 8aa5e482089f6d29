/*
 * Starts the simulated printers and the ser2net bridge on demand and opens the three kinds of
 * connection to them: the legacy calls, a library handle and a bare descriptor. Each way in that
 * takes a Port goes through Prepare, which enters the private directory, fills the port's slot in
 * running if it is empty and hands back an Endpoint. A negative tcpPort there means a pty, and
 * every opener branches on that sign. Slots outlive a connection, so later callers reuse the
 * process, except on the silent ports. StopAll empties the slots, while the signal path reads only
 * runningPids.
 */
#include "links.h"

#include <fcntl.h>
#include <signal.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dfsim_process.h"
#include "support/tcp_peer.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

using dfsim_test::DfsimProcess;

struct Running {
  std::unique_ptr<DfsimProcess> dfsim;
  std::unique_ptr<zdf_test::Ser2Net> ser2net;
  Endpoint endpoint;
};

// One slot per port number, 1 to 6.
constexpr int kSlots = 7;
Running running[kSlots];
std::string directory;
// The ids of the processes running now, per port and kind, readable from a
// signal handler; an entry is cleared before its process is stopped, so that
// no id of an ended process is ever signalled.
volatile pid_t runningPids[kSlots][2];

void Stop(Port port) {
  const int slot = static_cast<int>(port);
  runningPids[slot][0] = 0;
  runningPids[slot][1] = 0;
  running[slot].ser2net.reset();
  running[slot].dfsim.reset();
}

// A private working directory: the library reads its ZORBIKDF.INI there.
bool EnterDirectory(std::string* error) {
  if (!directory.empty()) return true;
  char pattern[] = "/tmp/zdfbench.XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
    *error = "cannot make a working directory";
    return false;
  }
  // Set only once the directory exists and is current, so a non-empty value tells later calls to
  // return early and StopAll what to remove.
  directory = pattern;
  return true;
}

// The read time-out goes into the TCP section only; for a pty, ConnectLegacy sets it by a call
// after connecting.
std::string Section(Port port, const Endpoint& e, int readMs) {
  std::string s = "[COM" + std::to_string(static_cast<int>(port)) + "]\n";
  if (e.tcpPort >= 0) {
    s += "Remote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" + std::to_string(e.tcpPort) +
         "\nRemRdTimeout=" + std::to_string(readMs) + "\n";
  } else {
    s += "Device=" + e.ptyPath + "\n";
  }
  return s;
}

bool StartDfsim(Port port, std::vector<std::string> args, bool tcp, std::string* error) {
  Running* r = &running[static_cast<int>(port)];
  args.push_back(tcp ? "--tcp" : "--pty");
  // Port 0 is only what is asked for; the real number is read back from TcpPort() below.
  if (tcp) args.push_back("0");
  try {
    // If the constructor throws, the slot stays empty and the next Prepare tries again.
    r->dfsim = std::make_unique<DfsimProcess>(args);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  runningPids[static_cast<int>(port)][0] = r->dfsim->Pid();
  r->endpoint.ptyPath = r->dfsim->PtyPath();
  r->endpoint.tcpPort = tcp ? r->dfsim->TcpPort() : -1;
  return true;
}

}  // namespace

bool Prepare(Port port, Endpoint* out, std::string* error) {
  if (!EnterDirectory(error)) return false;
  Running& r = running[static_cast<int>(port)];
  // The connection sequence (CAN, the cancel "0$e" and the status query) is
  // 17 bytes; the silent printer answers it and nothing after.
  const bool silent = port == Port::kSilentPty || port == Port::kSilentTcp;
  // Emptying the slot first makes the test below start a new process, whose count of 17 bytes
  // begins afresh.
  if (silent) Stop(port);
  if (!r.dfsim && !r.ser2net) {
    bool ok = true;
    switch (port) {
      case Port::kPty: ok = StartDfsim(port, {}, false, error); break;
      case Port::kTcp: ok = StartDfsim(port, {}, true, error); break;
      case Port::kPacedPty: ok = StartDfsim(port, {"--baud", "9600"}, false, error); break;
      case Port::kSilentPty: ok = StartDfsim(port, {"--silent-after", "17"}, false, error); break;
      case Port::kSilentTcp: ok = StartDfsim(port, {"--silent-after", "17"}, true, error); break;
      case Port::kSer2Net: {
        Endpoint line;
        // The bridge's serial side is the kPacedPty slot's own process, so both ports share one
        // simulated printer and that printer stays in its own slot.
        if (!Prepare(Port::kPacedPty, &line, error)) return false;
        if (!zdf_test::Ser2Net::Installed()) {
          *error = "ser2net is not installed";
          return false;
        }
        int tcpPort = zdf_test::FreePort();
        r.ser2net = std::make_unique<zdf_test::Ser2Net>(tcpPort, line.ptyPath);
        if (!r.ser2net->Start()) {
          *error = "ser2net did not start: " + r.ser2net->Log();
          // Without this the slot would look occupied, and the next Prepare would hand out an
          // endpoint nobody listens on.
          r.ser2net.reset();
          return false;
        }
        runningPids[static_cast<int>(port)][1] = r.ser2net->Pid();
        r.endpoint.tcpPort = tcpPort;
        break;
      }
    }
    if (!ok) return false;
  }
  *out = r.endpoint;
  return true;
}

// Prepare must come first, because it makes the private directory current and the INI is opened by
// a relative name. Each call rewrites the INI with this one port's section, and closing it flushes
// the text before DfConnect runs.
bool ConnectLegacy(Port port, int readMs, std::string* error) {
  Endpoint e;
  if (!Prepare(port, &e, error)) return false;
  std::FILE* ini = std::fopen("ZORBIKDF.INI", "w");
  if (ini == nullptr) {
    *error = "cannot write ZORBIKDF.INI";
    return false;
  }
  std::fputs(Section(port, e, readMs).c_str(), ini);
  std::fclose(ini);
  if (DfConnect(static_cast<int>(port)) != 1) {
    *error = "DfConnect failed";
    return false;
  }
  if (e.tcpPort < 0 && DfSetRTimeouts(static_cast<unsigned>(readMs), 0) != 1) {
    *error = "DfSetRTimeouts failed";
    return false;
  }
  return true;
}

zdf_printer* OpenHandle(Port port, int readMs, std::string* error) {
  Endpoint e;
  if (!Prepare(port, &e, error)) return nullptr;
  zdf_printer* printer = nullptr;
  const unsigned read = static_cast<unsigned>(readMs);
  const int result = e.tcpPort >= 0 ? zdf_open_tcp("127.0.0.1", static_cast<unsigned>(e.tcpPort), read, 0, &printer)
                                    : zdf_open_serial(e.ptyPath.c_str(), read, 0, &printer);
  if (result != ZDF_OK) {
    *error = std::string("the handle did not open: ") + zdf_error_message(nullptr);
    return nullptr;
  }
  return printer;
}

void StopAll() {
  for (int slot = 0; slot < kSlots; ++slot) Stop(static_cast<Port>(slot));
  if (!directory.empty()) {
    // rmdir removes only an empty directory, so the INI has to go first.
    std::remove((directory + "/ZORBIKDF.INI").c_str());
    rmdir(directory.c_str());
  }
}

void KillStartedFromSignal() {
  for (auto& pids : runningPids) {
    for (pid_t pid : pids) {
      // Zero marks an empty entry and must be skipped: kill with id 0 would signal the caller's
      // whole process group.
      if (pid > 0) kill(pid, SIGTERM);
    }
  }
}

// The count test comes first, so an empty or one-byte buffer is not indexed before its start;
// ReadReply relies on this when it calls with a count of 0.
bool EndsFrame(const char* bytes, std::size_t count) {
  return count >= 2 && bytes[count - 2] == '\x1B' && bytes[count - 1] == '\\';
}

RawLink RawLink::Open(Port port, std::string* error) {
  Endpoint endpoint;
  if (!Prepare(port, &endpoint, error)) return RawLink(-1);
  return Open(endpoint, error);
}

RawLink RawLink::Open(const Endpoint& endpoint, std::string* error) {
  if (endpoint.tcpPort < 0) {
    // O_NOCTTY keeps the pty from becoming the benchmark's controlling terminal.
    int fd = open(endpoint.ptyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      *error = "cannot open " + endpoint.ptyPath;
      return RawLink(-1);
    }
    struct termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    // A read returns what is there, waiting at most two seconds for a first byte.
    t.c_cc[VMIN] = 0;
    // In tenths of a second. When it runs out, read returns 0, which ReadByte and ReadReply report
    // as -1.
    t.c_cc[VTIME] = 20;
    tcsetattr(fd, TCSANOW, &t);
    return RawLink(fd);
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  // Small frames leave at once instead of waiting for earlier data to be acknowledged, which would
  // distort the timings.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  struct timeval wait = {2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(endpoint.tcpPort));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    *error = "cannot connect to port " + std::to_string(endpoint.tcpPort);
    return RawLink(-1);
  }
  return RawLink(fd);
}

RawLink::~RawLink() {
  if (fd_ >= 0) close(fd_);
}

// If the kernel takes 12 of 30 bytes, the next write starts at offset 12 with 18 left. An empty
// string succeeds without a write.
bool RawLink::Write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int RawLink::ReadByte() {
  unsigned char c;
  // The unsigned type keeps a received 0xFF as 255, distinct from the -1 of a failure.
  return read(fd_, &c, 1) == 1 ? c : -1;
}

// The end is looked for in all bytes gathered so far, so ESC and the backslash may arrive in
// separate reads. It is tested before the capacity, so a reply that exactly fills the buffer still
// counts.
long RawLink::ReadReply(char* buffer, std::size_t capacity) {
  std::size_t count = 0;
  while (!EndsFrame(buffer, count)) {
    if (count == capacity) return -1;
    ssize_t n = read(fd_, buffer + count, capacity - count);
    if (n <= 0) return -1;
    count += static_cast<std::size_t>(n);
  }
  return static_cast<long>(count);
}

}  // namespace zdf_bench
