/*
 * Runs one printer behind two byte channels, a serial line and a TCP client, in a single loop.
 * Receive stamps incoming bytes with the time a line of the given speed would deliver them, and
 * Consume passes those that are due to Handle, which feeds the frame reader and the printer. Emit
 * turns replies into stamped bytes and Send writes them when due. Both channels act on the same
 * printer state, but each has its own reader, queues and pacing. The configured faults are applied
 * along this path.
 */
#include "simulator.h"

#include <algorithm>
#include <vector>

#include "frame_check.h"

namespace dfsim {
namespace {

// A paced line takes bytes no faster than it carries them, and a till that
// does not read its replies stops being read from: neither queue grows
// without bound.
constexpr std::size_t kQueueLimit = 1 << 16;

}  // namespace

Simulator::Simulator(Printer* printer, const Faults& faults, long baud)
    : printer_(printer), faults_(faults), baud_(baud), serial_(baud), client_(baud) {
  client_.tcp = true;
  CatchStopRequests();
  // A negative number means the fault is off, as it does for the other counted faults.
  if (faults_.refuseNext >= 0) printer_->RefuseNext(faults_.refuseNext, faults_.refuseAfter);
}

// A full outbox also stops the reading, because more commands would only add more replies.
bool Simulator::WantsInput(const Channel& channel) {
  return channel.inbox.size() < kQueueLimit && channel.outbox.size() < kQueueLimit;
}

// Reads until the stream has nothing more or the inbox is full. The limit is tested before each
// read, so the inbox can pass it by up to one buffer.
void Simulator::Receive(Channel* channel, SteadyTime now) {
  std::uint8_t buffer[4096];
  while (channel->inbox.size() < kQueueLimit) {
    long n = ReadSome(channel->stream, channel->tcp, buffer, sizeof buffer);
    if (n > 0) {
      // Bytes are recorded as they arrive, before pacing and before any fault can swallow them.
      Record(buffer, static_cast<std::size_t>(n));
      for (long i = 0; i < n; ++i) channel->inbox.emplace_back(channel->inPace.Through(now), buffer[i]);
      continue;
    }
    if (n == 0) return;
    // End of stream or a failure: a TCP client has gone; the serial line is
    // held by dfsim itself and only fails when something is badly wrong.
    Drop(channel);
    return;
  }
}

void Simulator::Record(const std::uint8_t* bytes, std::size_t count) {
  while (record_ >= 0 && count > 0) {
    long n = AppendRecord(record_, bytes, count);
    if (n <= 0) return;  // a full disk loses the record, never the printer
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void Simulator::Consume(Channel* channel, SteadyTime now) {
  // The stream is tested on each pass because Handle may drop the channel in the middle of the
  // queue.
  while (channel->stream >= 0 && !channel->inbox.empty() && channel->inbox.front().first <= now) {
    std::uint8_t byte = channel->inbox.front().second;
    channel->inbox.pop_front();
    Handle(channel, byte, now);
  }
}

void Simulator::Handle(Channel* channel, std::uint8_t byte, SteadyTime now) {
  ++receivedTotal_;
  ++channel->received;
  // Counts bytes of both channels together. With a limit of 10 the eleventh byte and all later
  // ones are swallowed, and the closing faults below are no longer reached.
  if (faults_.silentAfter >= 0 && receivedTotal_ > faults_.silentAfter) return;
  ReaderEvent event = channel->reader.Feed(byte);
  Replies replies;
  if (event.kind == ReaderEvent::kControl) printer_->OnControl(event.control, &replies);
  if (event.kind == ReaderEvent::kFrame) printer_->OnFrame(event.body, &replies);
  if (event.kind == ReaderEvent::kOverflow) printer_->OnOverflow(&replies);
  Emit(channel, replies, now);
  // Happens once in a run, so a till that reconnects is not cut off again. Replies just queued for
  // the last byte are discarded by Drop.
  if (channel->tcp && !closeDone_ && faults_.closeAfter >= 0 && channel->received >= faults_.closeAfter) {
    closeDone_ = true;
    Drop(channel);
  } else if (!channel->tcp && faults_.hangupAfter >= 0 && channel->received >= faults_.hangupAfter) {
    Drop(channel);
    CloseStream(&serialHeld_);
  }
}

void Simulator::Emit(Channel* channel, const Replies& replies, SteadyTime now) {
  for (const ReplyPart& part : replies) {
    std::string bytes;
    if (part.kind == ReplyPart::kByte) {
      bytes = faults_.garble ? std::string(part.body.size(), '?') : part.body;
    } else {
      // Garbling keeps the length, and the sum is taken over the garbled body, so the frame still
      // checks out unless badCheckSum flips a bit. The two faults can be combined.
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
  while (channel->stream >= 0 && !channel->outbox.empty() && channel->outbox.front().first <= now) {
    std::uint8_t buffer[4096];
    std::size_t n = 0;
    for (auto it = channel->outbox.begin(); it != channel->outbox.end() && it->first <= now && n < sizeof buffer; ++it)
      buffer[n++] = it->second;
    long written = WriteSome(channel->stream, channel->tcp, buffer, n);
    // The stream takes nothing now; the bytes stay queued, and Run then waits for it to become
    // writable.
    if (written == 0) return;
    if (written < 0) {
      Drop(channel);
      return;
    }
    // A write may be partial, so only the bytes actually taken leave the queue.
    channel->outbox.erase(channel->outbox.begin(), channel->outbox.begin() + written);
  }
}

// Closes the stream and resets the channel, so half a frame or an unsent reply cannot leak into
// the next connection. The printer keeps its state: a receipt left open is still open for the till
// that reconnects.
void Simulator::Drop(Channel* channel) {
  CloseStream(&channel->stream);
  channel->inbox.clear();
  channel->outbox.clear();
  channel->reader = FrameReader();
  channel->received = 0;
  channel->inPace = Pacer(baud_);
  channel->outPace = Pacer(baud_);
}

int Simulator::Run() {
  while (!StopRequested()) {
    SteadyTime now = std::chrono::steady_clock::now();
    for (Channel* channel : {&serial_, &client_}) {
      Consume(channel, now);
      Send(channel, now);
    }
    // Sleep until a paced byte falls due, or something arrives.
    SteadyTime wake = SteadyTime::max();
    bool writeBlocked[2] = {false, false};
    int index = 0;
    for (Channel* channel : {&serial_, &client_}) {
      if (channel->stream >= 0 && !channel->inbox.empty()) wake = std::min(wake, channel->inbox.front().first);
      if (channel->stream >= 0 && !channel->outbox.empty()) {
        // A byte that is still queued though already due was held up by the stream, not by the
        // pacing. Using its time as the wake-up would give a zero timeout and a busy loop, so
        // writability is awaited instead.
        if (channel->outbox.front().first <= now)
          writeBlocked[index] = true;
        else
          wake = std::min(wake, channel->outbox.front().first);
      }
      ++index;
    }
    WaitSet set;
    set.listener = listener_;
    set.serial = serial_.stream;
    set.serialRead = WantsInput(serial_);
    set.serialWrite = writeBlocked[0];
    set.client = client_.stream;
    set.clientRead = WantsInput(client_);
    set.clientWrite = writeBlocked[1];
    std::chrono::nanoseconds timeout(-1);
    if (wake != SteadyTime::max())
      timeout = std::max(std::chrono::nanoseconds(0), std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now));
    Readiness ready = WaitReady(set, timeout);
    // The wait may have been long, so the time is read again; otherwise new bytes would be paced
    // from before they arrived.
    now = std::chrono::steady_clock::now();
    if (ready.listener) {
      Stream stream = AcceptClient(listener_);
      if (stream >= 0) {
        // The newest connection wins: a till that reconnects has given up the old one.
        Drop(&client_);
        client_.stream = stream;
      }
    }
    if (ready.serial) Receive(&serial_, now);
    if (ready.client) Receive(&client_, now);
  }
  return 0;
}

}  // namespace dfsim
