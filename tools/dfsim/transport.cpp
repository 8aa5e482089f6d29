#include "transport.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <string.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace dfsim {
namespace {

// The status flags are read first so that the others survive.
void MakeNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

bool OpenPty(PtyPair* out, std::string* error) {
  char name[256];
  if (openpty(&out->master, &out->slave, name, nullptr, nullptr) != 0) {
    *error = std::string("openpty: ") + strerror(errno);
    return false;
  }
  // Raw from the start: with the default line discipline the slave would echo
  // the printer's own replies back to it before the till opens the port.
  struct termios t;
  tcgetattr(out->slave, &t);
  cfmakeraw(&t);
  tcsetattr(out->slave, TCSANOW, &t);
  MakeNonBlocking(out->master);
  // The slave stays blocking and just gets close-on-exec.
  fcntl(out->slave, F_SETFD, FD_CLOEXEC);
  out->slavePath = name;
  return true;
}

int ListenLoopback(int port, int* boundPort, std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + strerror(errno);
    return -1;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    *error = std::string("listen on 127.0.0.1: ") + strerror(errno);
    close(fd);
    return -1;
  }
  socklen_t length = sizeof address;
  // With port 0 the number exists only after bind, so it is read back from the socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *boundPort = ntohs(address.sin_port);
  MakeNonBlocking(fd);
  return fd;
}

// Gives -1 for a real failure and also when no connection is waiting.
int AcceptClient(int listener) {
  int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Setting -1 makes a second call harmless.
void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace dfsim
