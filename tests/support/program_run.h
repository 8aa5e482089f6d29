// Runs a program as a user would, for the tests that check what a program
// prints: its standard output and error in one text, every wait bounded.
#ifndef ZDF_TESTS_SUPPORT_PROGRAM_RUN_H
#define ZDF_TESTS_SUPPORT_PROGRAM_RUN_H

#include <string>
#include <vector>

namespace zdf_test {

struct ProgramRun {
  int status = -1;  // the exit status, 128 + the signal, or -1 when it could not be started
  std::string output;
};

// Runs program with args in directory (empty: this process's own), at most
// timeout_ms; then it is killed and the output says so.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& directory = "", int timeout_ms = 20000);

}  // namespace zdf_test

#endif
