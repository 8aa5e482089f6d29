// A handle of the handle face opened on a scripted pty printer: the peer
// answers the connection's status query, and the test scripts the rest.
#ifndef ZORBIKDF_TESTS_HANDLE_ON_PTY_H
#define ZORBIKDF_TESTS_HANDLE_ON_PTY_H

#include <gtest/gtest.h>

#include <string>

#include "support/command_frame.h"
#include "support/pty_printer.h"
#include "zdf.h"

namespace zdf_test {

// The "0#s" query as the library writes it, and a reply the strict reading
// takes: four rates, no receipt yet.
inline const std::string kStatusQueryFrame = "\x1BP0#s\x1B\\";
// A status reply with the first number (a receipt open when not 0) and the
// receipt counter given.
inline std::string StatusReply(int receiptOpen, long counter) {
  return "\x1BP0#X" + std::to_string(receiptOpen) + ";0;0;0;0;26;12;22;0/23.00/8.00/5.00/0.00/" +
         std::to_string(counter) + "/0.00/0.00/0.00/0.00/0.00/0.00/ZDF00000001\r\x1B\\";
}
inline const std::string kStatusReply = StatusReply(0, 0);

class HandleOnPty {
 public:
  // Opens the handle with a short read time-out, so that a reply that does
  // not come fails fast.
  explicit HandleOnPty(unsigned readTimeoutMs = 300) {
    peer.Answer(kStatusQueryFrame, kStatusReply);
    int result = zdf_open_serial(peer.SlavePath().c_str(), readTimeoutMs, 0, &handle);
    EXPECT_EQ(result, ZDF_OK) << zdf_error_message(nullptr);
    peer.WaitReceived(17);
    peer.ClearReceived();
  }
  ~HandleOnPty() { zdf_close(handle); }
  HandleOnPty(const HandleOnPty&) = delete;
  HandleOnPty& operator=(const HandleOnPty&) = delete;

  // Whatever the library wrote, once nothing more has come for a while.
  std::string Settled(int quietMs = 40) {
    std::string before = peer.Received();
    for (;;) {
      std::string after = peer.WaitReceived(before.size() + 1, quietMs);
      if (after.size() == before.size()) return after;
      before = after;
    }
  }

  PtyPrinter peer;
  zdf_printer* handle = nullptr;
};

}  // namespace zdf_test

#endif
