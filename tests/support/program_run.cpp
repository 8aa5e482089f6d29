/*
 * Starts a child process with its output on a pipe, collects that output until it ends or the
 * deadline passes, then reaps the child. One deadline covers both the reading and the waiting.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace zdf_test {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& directory, int timeout_ms) {
  int pipe_fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copies dup2 makes on 1
  // and 2 do not inherit the flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return {};
  }
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While this process held the write end, read would not report end of file.
  close(pipe_fds[1]);
  ProgramRun run;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{pipe_fds[0], POLLIN, 0};
    // Running out of time only leaves the loop; the wait below does the killing.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  // Its output ended; it may still be on its way out.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.output += "\n(killed after " + std::to_string(timeout_ms) + " ms)";
      // status stays -1 here, although the program did start.
      return run;
    }
    usleep(5000);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace zdf_test
