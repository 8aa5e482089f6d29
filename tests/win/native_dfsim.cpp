/*
 * Runs dfsim, a Unix program, from a Windows test under Wine and follows it through files in a
 * directory of its own. The constructor has a shell start it in the background, then polls for its
 * pid and its ready line. Later queries reread the files dfsim was told to write, and the
 * destructor ends it by pid.
 */
#include "native_dfsim.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zdf_win_test {
namespace {

constexpr unsigned kStartMs = 10000;
constexpr unsigned kStopMs = 5000;
constexpr unsigned kPollMs = 20;
constexpr unsigned kQuietStepMs = 100;
constexpr int kQuietSteps = 100;

int instances = 0;

}  // namespace

std::string WindowsPath(const std::string& unixPath) {
  // Wine's drive Z: is the Unix root, so the path must be absolute: /tmp/a becomes Z:\tmp\a.
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string ReadWholeFile(const std::string& windowsPath) {
  // A file that cannot be opened reads as empty, which the polling loops rely on. Binary mode
  // keeps byte counts exact.
  std::ifstream in(windowsPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Wine starts a Unix program but gives no handle to wait on: what the
// program does is seen in the files it leaves.
bool StartUnix(const std::string& commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// A process that has ended, or ended and is not yet reaped, is gone.
bool UnixProcessGone(long pid) {
  std::string stat = ReadWholeFile("Z:\\proc\\" + std::to_string(pid) + "\\stat");
  // The program name in parentheses may itself hold ')', so the last one counts. In "42 (sh) Z 1"
  // it is at 6 and the state letter at 8.
  std::size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

}  // namespace

NativeDfsim::NativeDfsim(const NativeRun& run, const std::vector<std::string>& args) {
  unixDir_ = run.work + "/dfsim-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++instances);
  windowsDir_ = WindowsPath(unixDir_);
  if (!CreateDirectoryA(windowsDir_.c_str(), nullptr)) throw std::runtime_error("cannot make " + windowsDir_);
  // With exec, dfsim replaces the subshell, so $! is the pid of dfsim itself and the destructor's
  // kill reaches it.
  std::string command = "exec " + run.dfsim;
  for (const std::string& arg : args) command += " " + arg;
  command += " --paper " + unixDir_ + "/paper.txt --received " + unixDir_ + "/received.bin";
  // The shell leaves dfsim running on its own and tells its pid.
  std::string shell = "Z:\\bin\\sh -c \"(" + command + ") >" + unixDir_ + "/out 2>&1 & echo $! >" + unixDir_ +
                      "/dfsim.pid\"";
  if (!StartUnix(shell)) throw std::runtime_error("cannot start dfsim: " + shell);
  std::string out, pid;
  for (unsigned waited = 0; waited < kStartMs; waited += kPollMs) {
    pid = ReadWholeFile(windowsDir_ + "\\dfsim.pid");
    out = ReadWholeFile(windowsDir_ + "\\out");
    // The newline shows that the pid was written whole, not cut off halfway.
    if (pid.find('\n') != std::string::npos && out.find("ready\n") != std::string::npos) break;
    Sleep(kPollMs);
  }
  pid_ = std::atol(pid.c_str());
  std::istringstream lines(out);
  std::string word, host;
  while (lines >> word) {
    if (word == "tcp") lines >> host >> port_;
  }
  if (out.find("ready\n") == std::string::npos || pid_ <= 0)
    throw std::runtime_error("dfsim did not get ready: " + out);
}

NativeDfsim::~NativeDfsim() {
  if (pid_ <= 0) return;
  StartUnix("Z:\\bin\\kill " + std::to_string(pid_));
  for (unsigned waited = 0; !UnixProcessGone(pid_) && waited < kStopMs; waited += kPollMs) Sleep(kPollMs);
  // A pid file left behind marks a process not seen to end.
  if (UnixProcessGone(pid_)) DeleteFileA((windowsDir_ + "\\dfsim.pid").c_str());
}

std::string NativeDfsim::Received() const { return ReadWholeFile(windowsDir_ + "\\received.bin"); }

std::string NativeDfsim::Paper() const { return ReadWholeFile(windowsDir_ + "\\paper.txt"); }

int NativeDfsim::PrintedReceipts() const {
  std::string paper = Paper();
  int count = 0;
  for (std::size_t at = paper.find("SUMA PLN"); at != std::string::npos; at = paper.find("SUMA PLN", at + 1)) ++count;
  return count;
}

// Returns after the first 100 ms step without new bytes, or silently after 100 steps, about 10
// seconds.
void NativeDfsim::WaitQuiet() const {
  std::size_t seen = Received().size();
  for (int i = 0; i < kQuietSteps; ++i) {
    Sleep(kQuietStepMs);
    std::size_t now = Received().size();
    if (now == seen) return;
    seen = now;
  }
}

}  // namespace zdf_win_test
