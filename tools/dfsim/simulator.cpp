#include "simulator.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "frame_check.h"

namespace dfsim {
namespace {

volatile sig_atomic_t stopRequested = 0;

// A paced line takes bytes no faster than it carries them, and a till that
// does not read its replies stops being read from: neither queue grows
// without bound.
constexpr std::size_t kQueueLimit = 1 << 16;
void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

Simulator::Simulator(Printer* printer, const Faults& faults, long baud)
    : printer_(printer), faults_(faults), baud_(baud), pty_(baud), client_(baud) {
  client_.tcp = true;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigprocmask(SIG_BLOCK, &blocked, &waiting_);
  sigdelset(&waiting_, SIGINT);
  sigdelset(&waiting_, SIGTERM);
  if (faults_.refuseNext >= 0) printer_->RefuseNext(faults_.refuseNext, faults_.refuseAfter);
}

short Simulator::Interest(const Channel& channel, bool writeBlocked) {
  short events = writeBlocked ? POLLOUT : 0;
  if (channel.inbox.size() < kQueueLimit && channel.outbox.size() < kQueueLimit) events |= POLLIN;
  return events;
}

void Simulator::Receive(Channel* channel, SteadyTime now) {
  std::uint8_t buffer[4096];
  while (channel->inbox.size() < kQueueLimit) {
    ssize_t n = read(channel->fd, buffer, sizeof buffer);
    if (n > 0) {
      Record(buffer, static_cast<std::size_t>(n));
      for (ssize_t i = 0; i < n; ++i) channel->inbox.emplace_back(channel->inPace.Through(now), buffer[i]);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of stream or a failure: a TCP client has gone; the pty is held by
    // dfsim itself and only fails when something is badly wrong.
    Drop(channel);
    return;
  }
}

void Simulator::Record(const std::uint8_t* bytes, std::size_t count) {
  while (record_ >= 0 && count > 0) {
    ssize_t n = write(record_, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk loses the record, never the printer
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void Simulator::Consume(Channel* channel, SteadyTime now) {
  while (channel->fd >= 0 && !channel->inbox.empty() && channel->inbox.front().first <= now) {
    std::uint8_t byte = channel->inbox.front().second;
    channel->inbox.pop_front();
    Handle(channel, byte, now);
  }
}

void Simulator::Handle(Channel* channel, std::uint8_t byte, SteadyTime now) {
  ++receivedTotal_;
  ++channel->received;
  if (faults_.silentAfter >= 0 && receivedTotal_ > faults_.silentAfter) return;
  ReaderEvent event = channel->reader.Feed(byte);
  Replies replies;
  if (event.kind == ReaderEvent::kControl) printer_->OnControl(event.control, &replies);
  if (event.kind == ReaderEvent::kFrame) printer_->OnFrame(event.body, &replies);
  if (event.kind == ReaderEvent::kOverflow) printer_->OnOverflow(&replies);
  Emit(channel, replies, now);
  if (channel->tcp && !closeDone_ && faults_.closeAfter >= 0 && channel->received >= faults_.closeAfter) {
    closeDone_ = true;
    Drop(channel);
  } else if (!channel->tcp && faults_.hangupAfter >= 0 && channel->received >= faults_.hangupAfter) {
    Drop(channel);
    CloseFd(&ptySlave_);
  }
}

void Simulator::Emit(Channel* channel, const Replies& replies, SteadyTime now) {
  for (const ReplyPart& part : replies) {
    std::string bytes;
    if (part.kind == ReplyPart::kByte) {
      bytes = faults_.garble ? std::string(part.body.size(), '?') : part.body;
    } else {
      std::string body = faults_.garble ? std::string(part.body.size(), '?') : part.body;
      bytes = "\x1BP" + body;
      if (part.withSum) {
        std::uint8_t sum = XorSum(body);
        if (faults_.badCheckSum) sum ^= 0x01;
        bytes += StandardSum(sum);
      }
      bytes += "\x1B\\";
    }
    for (char c : bytes) {
      channel->outbox.emplace_back(channel->outPace.Through(now), static_cast<std::uint8_t>(c));
    }
  }
}

void Simulator::Send(Channel* channel, SteadyTime now) {
  while (channel->fd >= 0 && !channel->outbox.empty() && channel->outbox.front().first <= now) {
    std::uint8_t buffer[4096];
    std::size_t n = 0;
    for (auto it = channel->outbox.begin(); it != channel->outbox.end() && it->first <= now && n < sizeof buffer; ++it)
      buffer[n++] = it->second;
    ssize_t written = channel->tcp ? send(channel->fd, buffer, n, MSG_NOSIGNAL) : write(channel->fd, buffer, n);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (written < 0) {
      Drop(channel);
      return;
    }
    channel->outbox.erase(channel->outbox.begin(), channel->outbox.begin() + written);
  }
}

void Simulator::Drop(Channel* channel) {
  CloseFd(&channel->fd);
  channel->inbox.clear();
  channel->outbox.clear();
  channel->reader = FrameReader();
  channel->received = 0;
  channel->inPace = Pacer(baud_);
  channel->outPace = Pacer(baud_);
}

int Simulator::Run() {
  while (!stopRequested) {
    SteadyTime now = std::chrono::steady_clock::now();
    for (Channel* channel : {&pty_, &client_}) {
      Consume(channel, now);
      Send(channel, now);
    }
    // Sleep until a paced byte falls due, or something arrives.
    SteadyTime wake = SteadyTime::max();
    bool writeBlocked[2] = {false, false};
    int index = 0;
    for (Channel* channel : {&pty_, &client_}) {
      if (channel->fd >= 0 && !channel->inbox.empty()) wake = std::min(wake, channel->inbox.front().first);
      if (channel->fd >= 0 && !channel->outbox.empty()) {
        if (channel->outbox.front().first <= now)
          writeBlocked[index] = true;
        else
          wake = std::min(wake, channel->outbox.front().first);
      }
      ++index;
    }
    std::vector<pollfd> fds;
    if (listener_ >= 0) fds.push_back(pollfd{listener_, POLLIN, 0});
    if (pty_.fd >= 0) fds.push_back(pollfd{pty_.fd, Interest(pty_, writeBlocked[0]), 0});
    if (client_.fd >= 0) fds.push_back(pollfd{client_.fd, Interest(client_, writeBlocked[1]), 0});
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (wake != SteadyTime::max()) {
      auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count();
      if (left < 0) left = 0;
      timeout.tv_sec = left / 1'000'000'000;
      timeout.tv_nsec = left % 1'000'000'000;
      timeoutPointer = &timeout;
    }
    int ready = ppoll(fds.data(), fds.size(), timeoutPointer, &waiting_);
    if (ready < 0) continue;  // a signal: the loop condition decides
    now = std::chrono::steady_clock::now();
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == listener_) {
        int fd = AcceptClient(listener_);
        if (fd >= 0) {
          // The newest connection wins: a till that reconnects has given up the old one.
          Drop(&client_);
          client_.fd = fd;
        }
      } else if (p.fd == pty_.fd) {
        Receive(&pty_, now);
      } else if (p.fd == client_.fd) {
        Receive(&client_, now);
      }
    }
  }
  return 0;
}

}  // namespace dfsim
