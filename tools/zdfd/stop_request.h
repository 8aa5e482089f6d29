// The operator's or the system's request that the service stop: SIGTERM or
// SIGINT on POSIX; Ctrl+C, Ctrl+Break, closing the console, logging off or
// shutting down on Windows.  Each gets the same drain.
#ifndef ZDFD_STOP_REQUEST_H
#define ZDFD_STOP_REQUEST_H

#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>

namespace zdfd {

class StopRequest {
 public:
  // onStop runs once, on a thread running io, at the first request.
  StopRequest(boost::asio::io_context& io, std::function<void()> onStop);
  ~StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // The work in hand is done: a request that must not return before it
  // (Windows ends the process when its console handler returns) may.
  void Drained();

 private:
  struct Watch;
  std::shared_ptr<Watch> watch_;
};

}  // namespace zdfd

#endif
