// Faults on demand, for testing how a till copes with a misbehaving printer.
#ifndef DFSIM_FAULTS_H
#define DFSIM_FAULTS_H

namespace dfsim {

struct Faults {
  long long silentAfter = -1;  // after this many received bytes, nothing more is answered
  long long closeAfter = -1;   // the TCP connection is closed after this many bytes (once)
  long long hangupAfter = -1;  // the pty is hung up after this many bytes (for good)
  bool badCheckSum = false;    // replies that carry a check sum carry a wrong one
  bool garble = false;         // every reply byte between the framing becomes '?'
  int refuseNext = -1;         // a command is refused with this error number...
  int refuseAfter = 0;         // ...once this many commands have gone through
};

}  // namespace dfsim

#endif
