// A serial-port server of the campaign's own, between the library and the
// virtual printer's line (dfsim's pty): over TCP it accepts one client at a
// time as a real serial-port server does; over a pty it is the far end of
// the library's serial device.  Either way it counts every byte it passes, in
// both directions, and after byte k of the whole exchange it ends the link:
// it closes the TCP connection (once; later connections pass everything) or
// hangs the pty up (for good).  It can also stop listening and start again on
// the same port, as a server that is restarted does.
#ifndef ZORBIKDF_TESTS_CAMPAIGN_FAULTY_LINE_H
#define ZORBIKDF_TESTS_CAMPAIGN_FAULTY_LINE_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zdf_campaign {

class FaultyLine {
 public:
  enum class Front { kTcp, kPty };
  static constexpr long long kNever = -1;

  // How the cut ends a TCP connection: an orderly close, or a reset (as a
  // server that crashes or drops an idle connection does).
  enum class Ending { kClose, kReset };

  // What becomes of the first positive receipt closing ("ESC P 1;...$e")
  // on its way to the printer: passed, dropped whole, or passed with its
  // leading ESC turned into '?'.  Everything else passes, the ENQ after it
  // too.
  enum class ClosingFault { kNone, kDrop, kGarbleEsc };

  // printerDevice: the printer's end (dfsim's pty slave).  cutAfter: the
  // count of bytes passed after which the link ends, or kNever.
  FaultyLine(Front front, const std::string& printerDevice, long long cutAfter, Ending ending = Ending::kClose);
  ~FaultyLine();
  FaultyLine(const FaultyLine&) = delete;
  FaultyLine& operator=(const FaultyLine&) = delete;

  // Set before the library opens the line.
  void SetClosingFault(ClosingFault fault);
  // Whether the closing fault has been done.
  bool ClosingFaultDone();

  int Port() const { return port_; }
  // The serial device the library opens (pty front).
  const std::string& DevicePath() const { return devicePath_; }

  // Closes the listener and every connection; StartListening takes the same
  // port again.
  void StopListening();
  bool StartListening();

  // Waits until nothing has passed for quietMs (at most timeoutMs in all).
  void WaitQuiet(int quietMs = 15, int timeoutMs = 2000);

  long long Passed();
  bool CutDone();
  // Which connection the cut ended (1 for the first), 0 before the cut.
  int CutConnection();
  int Connections();
  // Every byte that reached the printer, in order.
  std::string ToPrinter();

 private:
  void Run();
  // Bytes that have reached either end and wait for the thread to pass them.
  int Pending();
  void Wake();
  bool Listen();
  void CloseClient();
  // Passes bytes from one end to the other, up to the cut; false once cut.
  bool Pass(const char* bytes, std::size_t count, int to, bool toPrinter);
  // Toward the printer with the closing fault: bytes of a frame are held
  // until the frame is whole, then passed, dropped or garbled.
  void PassToPrinter(const char* bytes, std::size_t count);

  Front front_;
  long long cutAfter_;
  Ending ending_;
  int port_ = 0;
  std::string devicePath_;
  int printer_ = -1;
  int listener_ = -1;
  int client_ = -1;     // the TCP connection, or the pty master
  int ptyKeeper_ = -1;  // the pty slave held open until the hang-up
  int wake_[2] = {-1, -1};
  bool stopping_ = false;
  bool cutDone_ = false;
  long long passed_ = 0;
  int connections_ = 0;
  int cutConnection_ = 0;
  std::string toPrinter_;
  ClosingFault closingFault_ = ClosingFault::kNone;
  bool closingFaultDone_ = false;
  std::string heldFrame_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace zdf_campaign

#endif
