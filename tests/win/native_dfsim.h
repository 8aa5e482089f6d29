// A dfsim of the POSIX build, started from a Windows test program under wine
// (wine starts Unix programs too) and read through wine's Z: drive.  Each one
// works in a directory of its own under the run's work directory, which the
// driving script made and in which it finds the pid files of any dfsim still
// running when the program ended abnormally.
#ifndef ZORBIKDF_TESTS_WIN_NATIVE_DFSIM_H
#define ZORBIKDF_TESTS_WIN_NATIVE_DFSIM_H

#include <string>
#include <vector>

namespace zdf_win_test {

// Where the run finds dfsim and keeps its files, as Unix paths.
struct NativeRun {
  std::string dfsim;
  std::string work;
};

class NativeDfsim {
 public:
  NativeDfsim(const NativeRun& run, const std::vector<std::string>& args);
  ~NativeDfsim();
  NativeDfsim(const NativeDfsim&) = delete;
  NativeDfsim& operator=(const NativeDfsim&) = delete;

  int TcpPort() const { return port_; }
  std::string Received() const;
  std::string Paper() const;
  // Receipts on the paper (their "SUMA PLN" lines).
  int PrintedReceipts() const;
  // Waits until the printer has taken in every byte still on its way.
  void WaitQuiet() const;

 private:
  std::string unixDir_;
  std::string windowsDir_;
  int port_ = 0;
  long pid_ = 0;
};

// The Windows form of a Unix path, through wine's Z: drive.
std::string WindowsPath(const std::string& unixPath);
std::string ReadWholeFile(const std::string& windowsPath);

}  // namespace zdf_win_test

#endif
