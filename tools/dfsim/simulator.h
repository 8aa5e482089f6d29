// The event loop: bytes in from the pty and the TCP client, paced at the line
// rate, through the frame reader to the printer, and its replies back out.
#ifndef DFSIM_SIMULATOR_H
#define DFSIM_SIMULATOR_H

#include <signal.h>

#include <cstdint>
#include <deque>
#include <utility>

#include "faults.h"
#include "frame_reader.h"
#include "pacing.h"
#include "printer.h"
#include "transport.h"

namespace dfsim {

class Simulator {
 public:
  // Takes over SIGINT and SIGTERM at once, so that a stop asked for while
  // dfsim starts up is not lost.
  Simulator(Printer* printer, const Faults& faults, long baud);
  void UsePty(const PtyPair& pty) { pty_.fd = pty.master, ptySlave_ = pty.slave; }
  void UseListener(int fd) { listener_ = fd; }
  // Every byte read from a till is also written to fd, as it is read.
  void RecordInto(int fd) { record_ = fd; }
  // Runs until SIGINT or SIGTERM; returns the exit status.
  int Run();

 private:
  struct Channel {
    explicit Channel(long baud) : inPace(baud), outPace(baud) {}
    int fd = -1;
    bool tcp = false;
    FrameReader reader;
    std::deque<std::pair<SteadyTime, std::uint8_t>> inbox;   // bytes with the time they are in
    std::deque<std::pair<SteadyTime, std::uint8_t>> outbox;  // bytes with the time they may go
    Pacer inPace, outPace;
    long long received = 0;
  };

  static short Interest(const Channel& channel, bool writeBlocked);
  void Receive(Channel* channel, SteadyTime now);
  void Record(const std::uint8_t* bytes, std::size_t count);
  void Consume(Channel* channel, SteadyTime now);
  void Handle(Channel* channel, std::uint8_t byte, SteadyTime now);
  void Emit(Channel* channel, const Replies& replies, SteadyTime now);
  void Send(Channel* channel, SteadyTime now);
  void Drop(Channel* channel);

  Printer* printer_;
  Faults faults_;
  long baud_;
  Channel pty_;
  Channel client_;
  int ptySlave_ = -1;
  int listener_ = -1;
  int record_ = -1;
  long long receivedTotal_ = 0;
  bool closeDone_ = false;
  sigset_t waiting_;  // the signal mask while waiting: SIGINT and SIGTERM let through
};

}  // namespace dfsim

#endif
