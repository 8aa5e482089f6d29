// The HTTP/1.1 side: a listener that bounds the number of connections, and a
// session per connection that bounds each request's size and the time a
// client may take, hands the request to the service and writes its reply.
#ifndef ZDFD_HTTP_SERVER_H
#define ZDFD_HTTP_SERVER_H

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <memory>
#include <string>

#include "service.h"
#include "tls_context.h"

namespace zdfd {

class HttpServer {
 public:
  HttpServer(boost::asio::io_context& io, Service& service);

  // Binds the configured address; false with the reason.
  bool Listen(std::string* error);
  unsigned short Port() const;
  bool Tls() const { return tls_ != nullptr; }
  // Takes no more connections; those open finish their requests.
  void StopAccepting();

 private:
  void Accept();

  boost::asio::io_context& io_;
  Service& service_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::unique_ptr<TlsContext> tls_;
  std::shared_ptr<std::atomic<std::size_t>> connections_;
  std::atomic<unsigned long long> nextRequest_{1};
};

}  // namespace zdfd

#endif
