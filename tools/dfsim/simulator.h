// The event loop: bytes in from the serial line and the TCP client, paced at the line
// rate, through the frame reader to the printer, and its replies back out.
#ifndef DFSIM_SIMULATOR_H
#define DFSIM_SIMULATOR_H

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
  // Takes over the stop requests at once, so that a stop asked for while
  // dfsim starts up is not lost.
  Simulator(Printer* printer, const Faults& faults, long baud);
  void UseSerialLine(const SerialLine& line) { serial_.stream = line.stream, serialHeld_ = line.held; }
  void UseListener(Stream listener) { listener_ = listener; }
  // Every byte read from a till is also appended to file, as it is read.
  void RecordInto(int file) { record_ = file; }
  // Runs until a stop is asked for; returns the exit status.
  int Run();

 private:
  struct Channel {
    explicit Channel(long baud) : inPace(baud), outPace(baud) {}
    Stream stream = kNoStream;
    bool tcp = false;
    FrameReader reader;
    std::deque<std::pair<SteadyTime, std::uint8_t>> inbox;   // bytes with the time they are in
    std::deque<std::pair<SteadyTime, std::uint8_t>> outbox;  // bytes with the time they may go
    Pacer inPace, outPace;
    long long received = 0;
  };

  static bool WantsInput(const Channel& channel);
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
  Channel serial_;
  Channel client_;
  Stream serialHeld_ = kNoStream;
  Stream listener_ = kNoStream;
  int record_ = -1;
  long long receivedTotal_ = 0;
  bool closeDone_ = false;
};

}  // namespace dfsim

#endif
