// A console program learns of Ctrl+C, Ctrl+Break, a closed console, a log
// off and a shutdown through its console control handler, which Windows
// calls on a thread of its own.

// Asio's Winsock headers go before windows.h, which would bring the old one.
#include "stop_request.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <windows.h>

#include "log.h"

namespace zdfd {
namespace {

// After a closed console, a log off or a shutdown, Windows ends the process
// as soon as the handler returns, so the handler waits for the drain; the
// system itself ends it after a few seconds of its own, and this bound holds
// where it does not.
constexpr std::chrono::seconds kDrainWaitAtClose{30};

}  // namespace

struct StopRequest::Watch {
  Watch(boost::asio::io_context& context, std::function<void()> handler)
      : io(context), onStop(std::move(handler)) {}

  void Ask() {
    std::call_once(asked, [this] { boost::asio::post(io, onStop); });
  }

  void AwaitDrain() {
    std::unique_lock<std::mutex> lock(mutex);
    drainedChanged.wait_for(lock, kDrainWaitAtClose, [this] { return drained; });
  }

  static BOOL WINAPI OnConsoleEvent(DWORD event) {
    std::shared_ptr<Watch> watch;
    {
      std::lock_guard<std::mutex> lock(currentMutex);
      watch = current;
    }
    if (!watch) return FALSE;
    switch (event) {
      case CTRL_C_EVENT:
      case CTRL_BREAK_EVENT:
        watch->Ask();
        return TRUE;
      case CTRL_CLOSE_EVENT:
      case CTRL_LOGOFF_EVENT:
      case CTRL_SHUTDOWN_EVENT:
        watch->Ask();
        watch->AwaitDrain();
        return TRUE;
      default:
        return FALSE;
    }
  }

  boost::asio::io_context& io;
  std::function<void()> onStop;
  std::once_flag asked;
  std::mutex mutex;
  std::condition_variable drainedChanged;
  bool drained = false;

  // The handler is a plain function: it finds the watch here, and holds it
  // while it runs so that the service's end does not pull it away.
  static std::mutex currentMutex;
  static std::shared_ptr<Watch> current;
};

std::mutex StopRequest::Watch::currentMutex;
std::shared_ptr<StopRequest::Watch> StopRequest::Watch::current;

StopRequest::StopRequest(boost::asio::io_context& io, std::function<void()> onStop)
    : watch_(std::make_shared<Watch>(io, std::move(onStop))) {
  {
    std::lock_guard<std::mutex> lock(Watch::currentMutex);
    Watch::current = watch_;
  }
  if (!SetConsoleCtrlHandler(&Watch::OnConsoleEvent, TRUE))
    LogLine("Ctrl+C and a closed console will end zdfd without a drain: no console handler (error " +
            std::to_string(GetLastError()) + ")");
}

StopRequest::~StopRequest() {
  SetConsoleCtrlHandler(&Watch::OnConsoleEvent, FALSE);
  std::lock_guard<std::mutex> lock(Watch::currentMutex);
  Watch::current.reset();
}

void StopRequest::Drained() {
  {
    std::lock_guard<std::mutex> lock(watch_->mutex);
    watch_->drained = true;
  }
  watch_->drainedChanged.notify_all();
}

}  // namespace zdfd
