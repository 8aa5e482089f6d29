// Runs the dfcli program as a child process for a test: with pipes, or on a
// pseudo-terminal of its own.
#ifndef DFCLI_TESTS_DFCLI_PROCESS_H
#define DFCLI_TESTS_DFCLI_PROCESS_H

#include <string>
#include <vector>

namespace dfcli_test {

struct DfcliRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error (on a pty: everything, both mixed)
};

// dfcli args with input on standard input, standard output and error to
// pipes; at most timeoutMs.
DfcliRun RunDfcli(const std::vector<std::string>& args, const std::string& input = "", int timeoutMs = 30000);
// The same for another program of the build (a dfcli built otherwise).
DfcliRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
                    int timeoutMs = 30000);
// The same with standard output and error on a pseudo-terminal.
DfcliRun RunDfcliOnTerminal(const std::vector<std::string>& args, int timeoutMs = 30000);

// A file in a fresh private directory, removed with it.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace dfcli_test

#endif
