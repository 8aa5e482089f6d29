/*
 * Accepts TCP connections and hands each to a session, or refuses it with a 503 when the limit is
 * reached. Listen prepares TLS if a certificate is configured, opens the port and starts the
 * Accept loop, which re-arms itself after each connection until StopAccepting closes the acceptor.
 * The connection counter is shared with the sessions, which raise and lower it themselves; here it
 * is only read.
 */
#include "http_server.h"

#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>

#include "http_session.h"
#include "service_limits.h"
#include "tls_context.h"

namespace zdfd {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Written to a connection past the limit, before closing it: the client
// learns to come back rather than seeing a reset.
const std::string& TooManyConnections() {
  // Static, because async_write keeps only a pointer to the bytes and they must outlive the write.
  static const std::string body = R"({"error":"too-many-connections","message":"too many open connections"})";
  static const std::string whole = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                                   "Retry-After: " + std::to_string(kRetryAfterSeconds) +
                                   "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\n\r\n" + body;
  return whole;
}

}  // namespace

HttpServer::HttpServer(net::io_context& io, Service& service)
    : io_(io), service_(service), acceptor_(io), connections_(std::make_shared<std::atomic<std::size_t>>(0)) {}

bool HttpServer::Listen(std::string* error) {
  const Config& config = service_.Settings();
  if (!config.tlsCertificate.empty()) {
    TlsProblem problem;
    tls_ = MakeTlsContext(config.tlsCertificate, config.tlsKey, &problem);
    if (tls_ == nullptr) {
      *error = problem.message;
      return false;
    }
  }
  boost::system::error_code ec;
  tcp::endpoint endpoint(net::ip::make_address(config.listenHost, ec), static_cast<unsigned short>(config.listenPort));
  // Each step runs only if those before it succeeded, so ec keeps the first failure for the
  // message.
  if (!ec) acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = "cannot listen on " + config.listenHost + ":" + std::to_string(config.listenPort) + ": " + ec.message();
    return false;
  }
  Accept();
  return true;
}

// Needs a successful Listen first: local_endpoint throws on an acceptor that is not open.
unsigned short HttpServer::Port() const { return acceptor_.local_endpoint().port(); }

void HttpServer::StopAccepting() {
  // Posted, so that the acceptor is closed on its own executor and not from the caller's thread.
  net::post(acceptor_.get_executor(), [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
  });
}

void HttpServer::Accept() {
  // The strand becomes the new socket's executor, so one connection's handlers never run at the
  // same time even with several threads in io_.
  acceptor_.async_accept(net::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
    if (!ec) {
      // With a limit of 100, the connection that finds 100 open is refused; refused sockets are
      // not counted.
      if (connections_->load() >= service_.Settings().limits.connections) {
        auto refused = std::make_shared<tcp::socket>(std::move(socket));
        net::async_write(*refused, net::buffer(TooManyConnections()),
                         [refused](boost::system::error_code, std::size_t) {
                           boost::system::error_code ignored;
                           refused->shutdown(tcp::socket::shutdown_both, ignored);
                         });
      } else {
        ServeConnection(std::move(socket), tls_.get(), service_, connections_, nextRequest_);
      }
    }
    Accept();
  });
}

}  // namespace zdfd
