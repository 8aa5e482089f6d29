// The serial port on POSIX systems, through termios.
//
// The port is held exclusively (TIOCEXCL and an advisory lock), the line is
// truly raw, and every wait is a poll against one deadline on the monotonic
// clock.  Win32 keeps the time-outs in the port; here they live in the Port
// record the channel holds, so that every port has its own.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <syslog.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "os/serial_os.h"
#include "os/unix_io.h"

namespace zdf {
namespace serial_os {
namespace {

static_assert(sizeof(struct termios) <= sizeof(LineSnapshot::system), "a termios record fits the snapshot");
static_assert(alignof(struct termios) <= alignof(LineSnapshot), "a snapshot can hold a termios record");

// The descriptor behind a port, or -1 for the "no port" and "invalid" states
// and the standard streams, which are never touched.
int FdOf(const Port& port) {
  if (port.handle <= 2 || port.handle > INT_MAX) return -1;
  return static_cast<int>(port.handle);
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

// Sets the line, and RTS low when the record wants no RTS control.
OsError ApplyLine(int fd, const struct termios& t, const DeviceControlBlock& config) {
  if (tcsetattr(fd, TCSANOW, &t) != 0) return os::SystemError(errno);
  std::uint32_t rts = config.flags & dcb::kRtsControlMask;
  if (rts == 0) ModemLines(fd, TIOCM_RTS, false);
  return kNoError;
}

}  // namespace

OsError Open(const char* device, Port* port) {
  *port = Port{};
  port->handle = kInvalidPort;
  int fd;
  do {
    fd = open(device, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return os::SystemError(errno);
  fd = unix_io::KeepOffStandardStreams(fd);
  if (fd < 0) return os::SystemError(errno);
  if (!isatty(fd)) {
    close(fd);
    return os::SystemError(ENOTTY);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int saved = errno == EWOULDBLOCK ? EBUSY : errno;
    close(fd);
    return os::SystemError(saved);
  }
  ioctl(fd, TIOCEXCL);
  port->handle = fd;
  return kNoError;
}

OsError Close(const Port& port) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  ioctl(fd, TIOCNXCL);
  flock(fd, LOCK_UN);
  // Never retried: after EINTR the descriptor is already gone on Linux.
  if (close(fd) != 0) return os::SystemError(errno);
  return kNoError;
}

OsError GetTimeouts(const Port& port, SerialTimeouts* out) {
  if (FdOf(port) < 0) return os::SystemError(EBADF);
  *out = port.timeouts;
  return kNoError;
}

OsError SetTimeouts(Port& port, const SerialTimeouts& timeouts) {
  if (FdOf(port) < 0) return os::SystemError(EBADF);
  port.timeouts = timeouts;
  return kNoError;
}

OsError RestoreTimeouts(Port& port, const SerialTimeouts& timeouts) { return SetTimeouts(port, timeouts); }

OsError GetState(const Port& port, DeviceControlBlock* out, LineSnapshot* snapshot) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return os::SystemError(errno);
  DescribeLine(t, out);
  std::memcpy(snapshot->system, &t, sizeof t);
  snapshot->taken = true;
  return kNoError;
}

OsError SetState(const Port& port, const DeviceControlBlock& config) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return os::SystemError(errno);
  if (!BuildLine(config, &t)) return os::SystemError(EINVAL);
  return ApplyLine(fd, t, config);
}

OsError RestoreState(const Port& port, const DeviceControlBlock& config, const LineSnapshot& snapshot) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  if (!snapshot.taken) return SetState(port, config);
  struct termios t;
  std::memcpy(&t, snapshot.system, sizeof t);
  return ApplyLine(fd, t, config);
}

OsError SetupQueues(const Port& port, std::uint32_t, std::uint32_t) {
  // The kernel sizes a tty's queues itself.
  if (FdOf(port) < 0) return os::SystemError(EBADF);
  return kNoError;
}

OsError Purge(const Port& port, std::uint32_t purgeMask) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  bool input = (purgeMask & purge::kRxClear) != 0;
  bool output = (purgeMask & purge::kTxClear) != 0;
  if (!input && !output) return kNoError;
  int queue = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
  if (tcflush(fd, queue) != 0) return os::SystemError(errno);
  return kNoError;
}

OsError Escape(const Port& port, ModemLine function) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  int dtr = TIOCM_DTR;
  if (ioctl(fd, function == ModemLine::kRaiseDtr ? TIOCMBIS : TIOCMBIC, &dtr) != 0) return os::SystemError(errno);
  return kNoError;
}

OsError ClearErrors(const Port& port, std::uint32_t* errorMask) {
  // termios reports line errors in the data stream (or not at all), never as
  // a sticky mask, so there is nothing to clear.
  if (FdOf(port) < 0) return os::SystemError(EBADF);
  *errorMask = 0;
  return kNoError;
}

OsError Flush(const Port& port) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  // tcdrain could wait for ever on a line held by XOFF: wait as long as the
  // write time-out would allow for what is queued, then give up.
  int queued = 0;
  if (ioctl(fd, TIOCOUTQ, &queued) != 0) return os::SystemError(errno);
  std::uint64_t deadline = NowMs() + 8u * static_cast<std::uint64_t>(queued > 0 ? queued : 0) + 4u;
  while (queued > 0) {
    if (NowMs() >= deadline) return os::SystemError(ETIMEDOUT);
    struct timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    if (ioctl(fd, TIOCOUTQ, &queued) != 0) return os::SystemError(errno);
  }
  return kNoError;
}

OsError ReadSome(const Port& port, std::uint8_t* buffer, std::uint32_t max, std::uint32_t waitMs,
                 std::uint32_t* received) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  *received = 0;
  // A raw line with VMIN 0 and a non-blocking descriptor: a read takes what
  // has arrived and never waits; poll does the waiting.
  std::uint64_t wait = static_cast<std::uint64_t>(port.timeouts.ReadTotalTimeoutConstant) +
                       static_cast<std::uint64_t>(port.timeouts.ReadTotalTimeoutMultiplier);
  if (waitMs < wait) wait = waitMs;
  std::uint64_t deadline = NowMs() + wait;
  short revents = 0;
  for (;;) {
    ssize_t n = read(fd, buffer, max);
    if (n > 0) {
      *received = static_cast<std::uint32_t>(n);
      return kNoError;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return os::SystemError(errno);
    // A raw line with VMIN 0 reads 0 when nothing is there; after a poll that
    // reported a hang-up, it means the other end is gone.
    if (n == 0 && (revents & POLLHUP) != 0) return os::SystemError(EIO);
    int ready = unix_io::PollUntil(fd, POLLIN, deadline, &revents);
    if (ready == 0) return kNoError;
    if (ready < 0) return os::SystemError(errno);
    if ((revents & POLLIN) == 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return os::SystemError(EIO);
  }
}

OsError Write(const Port& port, const void* data, std::uint32_t count, std::uint32_t* written) {
  int fd = FdOf(port);
  if (fd < 0) return os::SystemError(EBADF);
  *written = 0;
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
  std::uint64_t deadline = NowMs() +
                           static_cast<std::uint64_t>(port.timeouts.WriteTotalTimeoutMultiplier) * count +
                           static_cast<std::uint64_t>(port.timeouts.WriteTotalTimeoutConstant);
  while (*written < count) {
    ssize_t n = write(fd, bytes + *written, count - *written);
    if (n > 0) {
      *written += static_cast<std::uint32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return os::SystemError(errno);
    short revents = 0;
    int ready = unix_io::PollUntil(fd, POLLOUT, deadline, &revents);
    if (ready == 0) return kNoError;  // the time-out ends the block, as on Win32
    if (ready < 0) return os::SystemError(errno);
    if ((revents & POLLOUT) == 0) return os::SystemError(EIO);
  }
  return kNoError;
}

void DebugOutput(const char* text) { syslog(LOG_USER | LOG_DEBUG, "%s", text); }

}  // namespace serial_os
}  // namespace zdf
