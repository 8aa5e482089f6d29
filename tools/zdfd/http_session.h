// One client connection (see http_server.h).
#ifndef ZDFD_HTTP_SESSION_H
#define ZDFD_HTTP_SESSION_H

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <memory>

#include "service.h"
#include "tls_context.h"

namespace zdfd {

// Serves the connection until the client closes it, a limit is passed or the
// service stops; connections counts the open ones.  With tls, the connection
// speaks HTTPS only.
void ServeConnection(boost::asio::ip::tcp::socket socket, TlsContext* tls, Service& service,
                     std::shared_ptr<std::atomic<std::size_t>> connections,
                     std::atomic<unsigned long long>& nextRequest);

}  // namespace zdfd

#endif
