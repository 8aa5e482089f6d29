/*
 * Runs a job's work, stores the answer and then calls the waiters. done_ and waiters_ change under
 * one mutex, so a callback given to WhenDone is either queued before completion or called at once,
 * never lost.
 */
#include "job.h"

namespace zdfd {

void Job::Run(PrinterAccess& access, const std::function<void(const Answer&)>& settle) {
  Answer answer = work_(access);
  settle(answer);
  std::vector<std::function<void()>> waiters;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
    done_ = true;
    waiters.swap(waiters_);
  }
  // Called unlocked, so a waiter can call Done.
  for (auto& fn : waiters) fn();
}

bool Job::Done(Answer* out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (done_ && out != nullptr) *out = answer_;
  return done_;
}

void Job::WhenDone(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_) {
      waiters_.push_back(std::move(fn));
      return;
    }
  }
  fn();
}

}  // namespace zdfd
