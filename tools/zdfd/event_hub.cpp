/*
 * Fans each published event out to the open streams. Publish numbers the event, builds one text
 * frame and pushes it to every live EventStream whose filter admits the printer; the reader, woken
 * through its OnReady callback, then drains the queue with Take. The hub holds only weak pointers,
 * so a stream lives as long as its subscriber keeps it. Wake callbacks run with the stream's mutex
 * released.
 */
#include "event_hub.h"

namespace zdfd {

void EventStream::Push(const std::string& printer, const std::string& frame) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || !mayRead_(printer)) return;
    // With 256 frames waiting, the next one is dropped and closes the stream, but the 256 can
    // still be taken.
    if (frames_.size() >= kMaxPendingEvents) {
      closed_ = true;
    } else {
      frames_.push_back(frame);
    }
    wake = wake_;
  }
  // Called unlocked: a callback that went straight to Take would otherwise deadlock on mutex_.
  if (wake) wake();
}

bool EventStream::Take(std::vector<std::string>* frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  frames->assign(frames_.begin(), frames_.end());
  frames_.clear();
  return !(closed_ && frames->empty());
}

void EventStream::OnReady(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_ = std::move(wake);
}

void EventStream::Close() {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    wake = wake_;
  }
  if (wake) wake();
}

bool EventStream::Closed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

std::shared_ptr<EventStream> EventHub::Subscribe(std::function<bool(const std::string& printer)> mayRead) {
  auto stream = std::make_shared<EventStream>(std::move(mayRead));
  std::lock_guard<std::mutex> lock(mutex_);
  streams_.push_back(stream);
  return stream;
}

void EventHub::Publish(const std::string& event, const nlohmann::json& data) {
  std::vector<std::shared_ptr<EventStream>> live;
  unsigned long long id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = next_++;
    std::vector<std::weak_ptr<EventStream>> kept;
    for (auto& weak : streams_) {
      if (auto stream = weak.lock(); stream && !stream->Closed()) {
        live.push_back(stream);
        kept.push_back(weak);
      }
    }
    streams_.swap(kept);
  }
  if (live.empty()) return;
  // The filter's printer name falls back to "id" when data has no "printer"; data must be a JSON
  // object, or value() throws.
  std::string printer = data.value("printer", data.value("id", ""));
  std::string frame = "id: " + std::to_string(id) + "\nevent: " + event + "\ndata: " + data.dump() + "\n\n";
  for (auto& stream : live) stream->Push(printer, frame);
}

void EventHub::CloseAll() {
  std::vector<std::shared_ptr<EventStream>> live;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& weak : streams_) {
      if (auto stream = weak.lock()) live.push_back(stream);
    }
    streams_.clear();
  }
  for (auto& stream : live) stream->Close();
}

}  // namespace zdfd
