// Server-sent events: every status change and job step is published to the
// streams open at that moment.  A stream whose reader falls behind by more
// than kMaxPendingEvents is closed rather than let memory grow: the client
// reconnects and reads the status afresh.
#ifndef ZDFD_EVENT_HUB_H
#define ZDFD_EVENT_HUB_H

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zdfd {

constexpr std::size_t kMaxPendingEvents = 256;

class EventStream {
 public:
  explicit EventStream(std::function<bool(const std::string& printer)> mayRead) : mayRead_(std::move(mayRead)) {}

  // From any thread: queues one event frame for the reader.
  void Push(const std::string& printer, const std::string& frame);
  // The reader takes the frames waiting; false once the stream is closed and
  // nothing waits.
  bool Take(std::vector<std::string>* frames);
  // Called (from any thread) when frames arrive or the stream closes.
  void OnReady(std::function<void()> wake);
  void Close();
  bool Closed() const;

 private:
  std::function<bool(const std::string&)> mayRead_;
  mutable std::mutex mutex_;
  std::deque<std::string> frames_;
  std::function<void()> wake_;
  bool closed_ = false;
};

class EventHub {
 public:
  std::shared_ptr<EventStream> Subscribe(std::function<bool(const std::string& printer)> mayRead);
  // event: "status" or "job"; data carries "printer".
  void Publish(const std::string& event, const nlohmann::json& data);
  void CloseAll();

 private:
  std::mutex mutex_;
  unsigned long long next_ = 1;
  std::vector<std::weak_ptr<EventStream>> streams_;
};

}  // namespace zdfd

#endif
