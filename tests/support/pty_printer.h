// A scripted printer on the master side of a real pseudo-terminal pair.  The
// library opens the slave as a COM port (through a ZORBIKDF.INI written into a
// private working directory); the peer reads everything the library writes
// and answers each expected request only once the whole request is in, since
// every write of the library first throws away unread input.
#ifndef ZORBIKDF_TESTS_PTY_PRINTER_H
#define ZORBIKDF_TESTS_PTY_PRINTER_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace zdf_test {

class PtyPrinter {
 public:
  PtyPrinter();
  ~PtyPrinter();
  PtyPrinter(const PtyPrinter&) = delete;
  PtyPrinter& operator=(const PtyPrinter&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }
  // A descriptor of the slave held by the peer, to read the line settings.
  int SlaveFd() const { return slaveKeeper_; }

  // When the bytes received so far end with request (counted from the end of
  // the previous matched request), send reply.  Scripted answers are used in
  // the order they were added.
  void Answer(const std::string& request, const std::string& reply);

  // Everything the library has written so far.
  std::string Received();
  // Waits until at least count bytes have arrived (or timeoutMs passed).
  std::string WaitReceived(std::size_t count, int timeoutMs = 3000);
  // Forgets what was received.
  void ClearReceived();

  // Sends bytes to the library at once, unasked.
  void Send(const std::string& bytes);

  // Closes the master side: the library's port then reports a hang-up.
  void HangUp();

 private:
  void Run();

  struct Step {
    std::string request;
    std::string reply;
  };

  int master_ = -1;
  int slaveKeeper_ = -1;
  // Bytes to the peer thread: 'w' wakes it from poll, 'x' ends it.
  int stopPipe_[2] = {-1, -1};
  unsigned long wakeRequests_ = 0;
  unsigned long wakeAcks_ = 0;
  std::string slavePath_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string received_;
  std::size_t matchedUpTo_ = 0;
  std::deque<Step> script_;
  std::thread thread_;
};

// A private working directory holding a ZORBIKDF.INI; the process works in it
// while the object lives.
class TempConfigDir {
 public:
  explicit TempConfigDir(const std::string& iniText);
  ~TempConfigDir();
  const std::string& Path() const { return path_; }
  void Rewrite(const std::string& iniText);

 private:
  std::string path_;
  std::string previous_;
};

// The ini text that maps COM<port> to device.
std::string DeviceSection(int port, const std::string& device);

// A string from raw bytes, for frames that hold zero or high bytes.
std::string Bytes(std::initializer_list<int> bytes);

// The hex dump of a text, for readable failure messages.
std::string Hex(const std::string& bytes);

}  // namespace zdf_test

#endif
