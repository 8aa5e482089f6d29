#include <boost/asio/signal_set.hpp>
#include <csignal>

#include "stop_request.h"

namespace zdfd {

struct StopRequest::Watch {
  explicit Watch(boost::asio::io_context& io) : signals(io, SIGTERM, SIGINT) {}
  boost::asio::signal_set signals;
};

StopRequest::StopRequest(boost::asio::io_context& io, std::function<void()> onStop)
    : watch_(std::make_shared<Watch>(io)) {
  watch_->signals.async_wait([onStop = std::move(onStop)](const boost::system::error_code& ec, int) {
    if (!ec) onStop();
  });
}

StopRequest::~StopRequest() = default;

// A signal's handler has long returned: nothing waits for the drain.
void StopRequest::Drained() {}

}  // namespace zdfd
