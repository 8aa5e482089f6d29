/*
 * Starts a program in a child process, gathers what it writes and returns that with its exit
 * status. RunProgram wires three pipes and RunDfcliOnTerminal a pseudo-terminal; both fork, call
 * Exec in the child and hand the parent's read ends to Collect. Collect closes those descriptors
 * and reaps the child, with one deadline for both reading and waiting. TempFile and ReadFile
 * handle the files a test needs.
 */
#include "dfcli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dfcli_test {
namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, so they are taken once it is complete; growing it
  // afterwards could leave them dangling.
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // test process.
  _exit(127);
}

// Reads the descriptors until all are closed or the time is up, then reaps
// pid (killing it if it is still there).
void Collect(pid_t pid, std::vector<std::pair<int, std::string*>> sources, int timeoutMs, DfcliRun* run) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!sources.empty()) {
    std::vector<pollfd> fds;
    for (auto& s : sources) fds.push_back(pollfd{s.first, POLLIN, 0});
    int ready = poll(fds.data(), fds.size(), MillisLeft(deadline));
    if (ready <= 0) break;
    // Goes backwards because erasing source i shifts the later ones, while the lower indices still
    // match fds.
    for (std::size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sources[i].second->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        sources.erase(sources.begin() + static_cast<long>(i));
      }
    }
  }
  for (auto& s : sources) close(s.first);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (MillisLeft(deadline) == 0) {
      // run->status keeps its initial -1 on this path, which is how a test sees that the child was
      // killed.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    usleep(1000);
  }
  run->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

DfcliRun RunDfcli(const std::vector<std::string>& args, const std::string& input, int timeoutMs) {
  return RunProgram(DFCLI_PATH, args, input, timeoutMs);
}

DfcliRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                    int timeoutMs) {
  int in[2], out[2], err[2];
  // Close-on-exec drops the child's spare copies at execv, while the copies dup2 makes stay open.
  // A spare in[1] would keep the child from seeing the end of its input.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    Exec(program, args);
  }
  close(in[0]);
  // With the parent's write ends gone, the reads in Collect can reach end of file.
  close(out[1]);
  close(err[1]);
  // Small inputs fit the pipe; the child reads them when it wants.
  if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("input too large for the pipe");
  }
  close(in[1]);
  DfcliRun run;
  Collect(pid, {{out[0], &run.out}, {err[0], &run.err}}, timeoutMs, &run);
  return run;
}

DfcliRun RunDfcliOnTerminal(const std::vector<std::string>& args, int timeoutMs) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    Exec(DFCLI_PATH, args);
  }
  DfcliRun run;
  // Reading the master ends with EIO once the child has closed the slave.
  Collect(pid, {{master, &run.err}}, timeoutMs, &run);
  return run;
}

TempFile::TempFile(const std::string& name, const std::string& content) {
  char pattern[] = "/tmp/dfcli-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
  path_ = directory_ + "/" + name;
  std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile() {
  // rmdir takes only an empty directory, so the file goes first.
  std::remove(path_.c_str());
  rmdir(directory_.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace dfcli_test
