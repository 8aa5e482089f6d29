#include "round_trip_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zdf_bench {

namespace {

// How long a forwarding loop sleeps in poll before it looks whether the
// proxy is stopping.
constexpr int kPollMs = 100;

bool Address(const std::string& path, sockaddr_un* address) {
  if (path.size() >= sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Follows the server's messages (a type byte and a length that counts
// itself) across reads, counting those of type 'Z'.
class MessageCounter {
 public:
  long Feed(const char* data, std::size_t size) {
    long ready = 0;
    for (std::size_t i = 0; i < size; ++i) {
      unsigned char byte = static_cast<unsigned char>(data[i]);
      if (skip_ > 0) {
        --skip_;
      } else if (header_ == 0) {
        ready += byte == 'Z';
        header_ = 1;
        length_ = 0;
      } else {
        length_ = (length_ << 8) | byte;
        if (++header_ == 5) {
          skip_ = length_ >= 4 ? length_ - 4 : 0;
          header_ = 0;
        }
      }
    }
    return ready;
  }

 private:
  int header_ = 0;  // 0: at a type byte; 1 to 4: in the length
  std::uint32_t length_ = 0;
  std::uint32_t skip_ = 0;
};

}  // namespace

RoundTripProxy::~RoundTripProxy() {
  stopping_ = true;
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) close(listener_);
}

bool RoundTripProxy::Start(const std::string& folder, const std::string& serverSocket, std::string* error) {
  server_ = serverSocket;
  sockaddr_un address;
  // libpq names a server's socket by its folder and port.
  std::string path = folder + "/.s.PGSQL.5432";
  if (!Address(path, &address)) {
    *error = "proxy socket path too long: " + path;
    return false;
  }
  unlink(path.c_str());
  listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0) {
    *error = "cannot listen on " + path + ": " + std::strerror(errno);
    return false;
  }
  acceptor_ = std::thread([this] { Accept(); });
  return true;
}

void RoundTripProxy::Accept() {
  std::vector<std::thread> connections;
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    connections.emplace_back([this, client] { Serve(client); });
  }
  for (std::thread& t : connections) t.join();
}

void RoundTripProxy::Serve(int client) {
  sockaddr_un address;
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  if (server < 0 || !Address(server_, &address) ||
      connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(client);
    if (server >= 0) close(server);
    return;
  }
  MessageCounter counter;
  // The client's first message (the startup packet) has no type byte, but
  // only what the server sends is parsed.
  char buffer[16384];
  bool open = true;
  while (open && !stopping_) {
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (poll(p, 2, kPollMs) <= 0) continue;
    for (int side = 0; side < 2 && open; ++side) {
      if ((p[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      ssize_t n = read(p[side].fd, buffer, sizeof buffer);
      if (n <= 0) {
        open = false;
        break;
      }
      if (side == 1) roundTrips_ += counter.Feed(buffer, static_cast<std::size_t>(n));
      open = WriteAll(p[1 - side].fd, buffer, static_cast<std::size_t>(n));
    }
  }
  close(client);
  close(server);
}

}  // namespace zdf_bench
