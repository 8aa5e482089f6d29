// The serial port on POSIX systems, through termios.
//
// COMn is the device named by the key "Device" of section [COMn] of the
// configuration file, /dev/ttyS<n-1> by default.  The port is held
// exclusively (TIOCEXCL and an advisory lock), the line is truly raw, and every
// wait is a poll against one deadline on the monotonic clock.  Win32 keeps the
// time-outs in the port; here the backend keeps them for the one port it holds.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <syslog.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "link/config.h"
#include "link/serial_os.h"
#include "link/unix_io.h"

namespace zdf {
namespace serial_os {
namespace {

struct HeldPort {
  int fd = -1;
  SerialTimeouts timeouts{};
  // The line as found by the last GetState, so that setting back the record it
  // produced restores the line exactly, including what a DCB cannot express.
  bool haveSnapshot = false;
  struct termios snapshot {};
  DeviceControlBlock snapshotConfig{};
};

HeldPort held;
int lastErrno = 0;

bool Fail(int error) {
  lastErrno = error;
  return false;
}

// The descriptor behind a handle, or -1 when the handle is not the port this
// backend holds.  Descriptor 0 and the standard streams can never be reached.
int FdOf(PortHandle port) {
  if (port <= 2 || held.fd < 0 || port != held.fd) return -1;
  return held.fd;
}

using unix_io::NowMs;

bool SpeedOf(std::uint32_t baud, speed_t* speed) {
  struct Entry {
    std::uint32_t baud;
    speed_t speed;
  };
  static const Entry kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},    {1200, B1200},
                                  {2400, B2400},   {4800, B4800},   {9600, B9600},  {19200, B19200},
                                  {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const Entry& e : kSpeeds) {
    if (e.baud == baud) {
      *speed = e.speed;
      return true;
    }
  }
  return false;
}

std::uint32_t BaudOf(speed_t speed) {
  static const speed_t kCodes[] = {B110, B300, B600, B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200};
  static const std::uint32_t kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (std::size_t i = 0; i < sizeof kCodes / sizeof kCodes[0]; ++i) {
    if (kCodes[i] == speed) return kRates[i];
  }
  return 0;
}

void ModemLines(int fd, int bits, bool raise) {
  // Pseudo-terminals have no modem lines: the call fails and that is fine.
  ioctl(fd, raise ? TIOCMBIS : TIOCMBIC, &bits);
}

void DescribeLine(const struct termios& t, DeviceControlBlock* out) {
  std::memset(out, 0, sizeof *out);
  out->DCBlength = sizeof(DeviceControlBlock);
  out->BaudRate = BaudOf(cfgetospeed(&t));
  out->flags = dcb::kBinary;
  if ((t.c_cflag & PARENB) != 0) out->flags |= dcb::kParity;
  if ((t.c_cflag & CRTSCTS) != 0) out->flags |= dcb::kOutxCtsFlow;
  if ((t.c_iflag & IXON) != 0) out->flags |= dcb::kOutX;
  if ((t.c_iflag & IXOFF) != 0) out->flags |= dcb::kInX;
  switch (t.c_cflag & CSIZE) {
    case CS5: out->ByteSize = 5; break;
    case CS6: out->ByteSize = 6; break;
    case CS7: out->ByteSize = 7; break;
    default: out->ByteSize = 8; break;
  }
  if ((t.c_cflag & PARENB) == 0) {
    out->Parity = 0;
  } else if ((t.c_cflag & CMSPAR) != 0) {
    out->Parity = (t.c_cflag & PARODD) != 0 ? 3 : 4;
  } else {
    out->Parity = (t.c_cflag & PARODD) != 0 ? 1 : 2;
  }
  out->StopBits = (t.c_cflag & CSTOPB) != 0 ? 2 : 0;
  out->XonChar = static_cast<char>(t.c_cc[VSTART]);
  out->XoffChar = static_cast<char>(t.c_cc[VSTOP]);
}

bool BuildLine(const DeviceControlBlock& c, struct termios* t) {
  speed_t speed;
  if (!SpeedOf(c.BaudRate, &speed)) return false;
  // A truly raw line: no translation of CR or LF either way, no canonical
  // mode, no signals or echo, nothing stripped; reads never block (poll waits).
  t->c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                       IXOFF | IXANY | INPCK | IGNPAR);
  t->c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
  t->c_cflag |= CREAD | CLOCAL;
  switch (c.ByteSize) {
    case 5: t->c_cflag |= CS5; break;
    case 6: t->c_cflag |= CS6; break;
    case 7: t->c_cflag |= CS7; break;
    default: t->c_cflag |= CS8; break;
  }
  switch (c.Parity) {
    case 0: break;
    case 1: t->c_cflag |= PARENB | PARODD; break;
    case 2: t->c_cflag |= PARENB; break;
    case 3: t->c_cflag |= PARENB | PARODD | CMSPAR; break;
    default: t->c_cflag |= PARENB | CMSPAR; break;
  }
  if (c.Parity != 0 && (c.flags & dcb::kParity) != 0) t->c_iflag |= INPCK;
  if (c.StopBits != 0) t->c_cflag |= CSTOPB;
  if ((c.flags & dcb::kOutxCtsFlow) != 0) t->c_cflag |= CRTSCTS;
  if ((c.flags & dcb::kOutX) != 0) t->c_iflag |= IXON;
  if ((c.flags & dcb::kInX) != 0) t->c_iflag |= IXOFF;
  t->c_cc[VSTART] = static_cast<cc_t>(c.XonChar);
  t->c_cc[VSTOP] = static_cast<cc_t>(c.XoffChar);
  t->c_cc[VMIN] = 0;
  t->c_cc[VTIME] = 0;
  cfsetispeed(t, speed);
  cfsetospeed(t, speed);
  return true;
}

void DevicePath(int portNumber, char* path, std::size_t size) {
  char section[8];
  char fallback[24];
  std::snprintf(section, sizeof section, "COM%d", portNumber);
  std::snprintf(fallback, sizeof fallback, "/dev/ttyS%d", portNumber - 1);
  config::ReadString(section, "Device", fallback, path, size);
}

}  // namespace

PortHandle Open(int portNumber) {
  char path[256];
  DevicePath(portNumber, path, sizeof path);
  if (held.fd >= 0) {
    Fail(EBUSY);
    return kInvalidPort;
  }
  int fd;
  do {
    fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Fail(errno);
    return kInvalidPort;
  }
  fd = unix_io::KeepOffStandardStreams(fd);
  if (fd < 0) {
    Fail(errno);
    return kInvalidPort;
  }
  if (!isatty(fd)) {
    close(fd);
    Fail(ENOTTY);
    return kInvalidPort;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int saved = errno == EWOULDBLOCK ? EBUSY : errno;
    close(fd);
    Fail(saved);
    return kInvalidPort;
  }
  ioctl(fd, TIOCEXCL);
  held = HeldPort{};
  held.fd = fd;
  return fd;
}

bool Close(PortHandle port) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  ioctl(fd, TIOCNXCL);
  flock(fd, LOCK_UN);
  held = HeldPort{};
  // Never retried: after EINTR the descriptor is already gone on Linux.
  if (close(fd) != 0) return Fail(errno);
  return true;
}

bool GetTimeouts(PortHandle port, SerialTimeouts* out) {
  if (FdOf(port) < 0) return Fail(EBADF);
  *out = held.timeouts;
  return true;
}

bool SetTimeouts(PortHandle port, const SerialTimeouts& timeouts) {
  if (FdOf(port) < 0) return Fail(EBADF);
  held.timeouts = timeouts;
  return true;
}

bool GetState(PortHandle port, DeviceControlBlock* out) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return Fail(errno);
  DescribeLine(t, out);
  held.snapshot = t;
  held.snapshotConfig = *out;
  held.haveSnapshot = true;
  return true;
}

bool SetState(PortHandle port, const DeviceControlBlock& config) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  struct termios t;
  if (held.haveSnapshot && std::memcmp(&config, &held.snapshotConfig, sizeof config) == 0) {
    t = held.snapshot;
  } else {
    if (tcgetattr(fd, &t) != 0) return Fail(errno);
    if (!BuildLine(config, &t)) return Fail(EINVAL);
  }
  if (tcsetattr(fd, TCSANOW, &t) != 0) return Fail(errno);
  std::uint32_t rts = config.flags & dcb::kRtsControlMask;
  if (rts == 0) ModemLines(fd, TIOCM_RTS, false);
  return true;
}

bool SetupQueues(PortHandle port, std::uint32_t, std::uint32_t) {
  // The kernel sizes a tty's queues itself.
  if (FdOf(port) < 0) return Fail(EBADF);
  return true;
}

bool Purge(PortHandle port, std::uint32_t purgeMask) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  bool input = (purgeMask & purge::kRxClear) != 0;
  bool output = (purgeMask & purge::kTxClear) != 0;
  if (!input && !output) return true;
  int queue = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
  if (tcflush(fd, queue) != 0) return Fail(errno);
  return true;
}

bool Escape(PortHandle port, ModemLine function) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  int dtr = TIOCM_DTR;
  if (ioctl(fd, function == ModemLine::kRaiseDtr ? TIOCMBIS : TIOCMBIC, &dtr) != 0) return Fail(errno);
  return true;
}

bool ClearErrors(PortHandle port, std::uint32_t* errorMask) {
  // termios reports line errors in the data stream (or not at all), never as
  // a sticky mask, so there is nothing to clear.
  if (FdOf(port) < 0) return Fail(EBADF);
  *errorMask = 0;
  return true;
}

bool Flush(PortHandle port) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  // tcdrain could wait for ever on a line held by XOFF: wait as long as the
  // write time-out would allow for what is queued, then give up.
  int queued = 0;
  if (ioctl(fd, TIOCOUTQ, &queued) != 0) return Fail(errno);
  std::uint64_t deadline = NowMs() + 8u * static_cast<std::uint64_t>(queued > 0 ? queued : 0) + 4u;
  while (queued > 0) {
    if (NowMs() >= deadline) return Fail(ETIMEDOUT);
    struct timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    if (ioctl(fd, TIOCOUTQ, &queued) != 0) return Fail(errno);
  }
  return true;
}

bool ReadOne(PortHandle port, std::uint8_t* byte, std::uint32_t* received) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  *received = 0;
  std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(held.timeouts.ReadTotalTimeoutConstant) +
                           static_cast<std::uint64_t>(held.timeouts.ReadTotalTimeoutMultiplier);
  short revents = 0;
  for (;;) {
    ssize_t n = read(fd, byte, 1);
    if (n == 1) {
      *received = 1;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Fail(errno);
    // A raw line with VMIN 0 reads 0 when nothing is there; after a poll that
    // reported a hang-up, it means the other end is gone.
    if (n == 0 && (revents & POLLHUP) != 0) return Fail(EIO);
    int ready = unix_io::PollUntil(fd, POLLIN, deadline, &revents);
    if (ready == 0) return true;
    if (ready < 0) return Fail(errno);
    if ((revents & POLLIN) == 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Fail(EIO);
  }
}

bool Write(PortHandle port, const void* data, std::uint32_t count, std::uint32_t* written) {
  int fd = FdOf(port);
  if (fd < 0) return Fail(EBADF);
  *written = 0;
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
  std::uint64_t deadline = NowMs() +
                           static_cast<std::uint64_t>(held.timeouts.WriteTotalTimeoutMultiplier) * count +
                           static_cast<std::uint64_t>(held.timeouts.WriteTotalTimeoutConstant);
  while (*written < count) {
    ssize_t n = write(fd, bytes + *written, count - *written);
    if (n > 0) {
      *written += static_cast<std::uint32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Fail(errno);
    short revents = 0;
    int ready = unix_io::PollUntil(fd, POLLOUT, deadline, &revents);
    if (ready == 0) return true;  // the time-out ends the block, as on Win32
    if (ready < 0) return Fail(errno);
    if ((revents & POLLOUT) == 0) return Fail(EIO);
  }
  return true;
}

std::uint32_t LastError() { return static_cast<std::uint32_t>(lastErrno); }

void DebugOutput(const char* text) { syslog(LOG_USER | LOG_DEBUG, "%s", text); }

}  // namespace serial_os
}  // namespace zdf
