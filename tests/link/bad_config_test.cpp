// Configuration files that are not what they should be: binary garbage, a
// line of a megabyte, a header without ']', sections and keys given twice,
// values that are no numbers, a file nobody may read, and things that are no
// file at all (a directory, a named pipe, a character device).  Each gives
// the defaults or the first value it holds, at once: every lookup runs in a
// child process that must answer within a bounded time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "os/config.h"
#include "link/link_settings.h"

namespace {

constexpr int kAnswerWithinMs = 3000;
constexpr int kDefault = 7;
constexpr uid_t kNobody = 65534;

// A private directory (readable by anyone, so that a process without
// privileges reaches the files in it) with the path ZORBIKDF_INI names.
class ConfigPlace {
 public:
  ConfigPlace() {
    char pattern[] = "/tmp/zdfbadini.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);
    path_ = dir_ + "/ZORBIKDF.INI";
    setenv("ZORBIKDF_INI", path_.c_str(), 1);
  }
  ~ConfigPlace() {
    unsetenv("ZORBIKDF_INI");
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      rmdir(path_.c_str());
    } else {
      unlink(path_.c_str());
    }
    rmdir(dir_.c_str());
  }
  const std::string& Path() const { return path_; }
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary | std::ios::trunc) << text; }

 private:
  std::string dir_;
  std::string path_;
};

struct Answer {
  bool inTime = false;
  std::string text;
};

// Runs lookup in a child process (as asUser when not 0) and takes the text it
// prints; a child that has not answered within the bound is ended by its pid.
Answer AnswerOf(const std::function<std::string()>& lookup, uid_t asUser = 0) {
  int fds[2];
  if (pipe(fds) != 0) return Answer{};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (asUser != 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(3);
    std::string text = lookup();
    ssize_t ignored = write(fds[1], text.data(), text.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  Answer answer;
  struct pollfd p = {fds[0], POLLIN, 0};
  for (;;) {
    if (poll(&p, 1, kAnswerWithinMs) <= 0) break;
    char buffer[4096];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      answer.inTime = true;
      break;
    }
    answer.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (!answer.inTime) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.inTime = false;
  return answer;
}

std::string IntOf(const char* section, const char* key) {
  return std::to_string(zdf::config::ReadInt(section, key, kDefault));
}

std::string TextOf(const char* section, const char* key) {
  char text[96];
  zdf::config::ReadString(section, key, "dflt", text, sizeof text);
  return text;
}

// Bytes of every value from a fixed generator, so that a failure repeats.
std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 0x2545F491u;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(BadConfigFile, MalformedTextGivesTheFirstValueOrTheDefault) {
  const std::string megabyte(1 << 20, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::function<std::string()> lookup;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"binary garbage alone", Garbage(256 * 1024), [] { return IntOf("COM1", "Remote"); }, "7"},
      {"binary garbage, then the section", Garbage(256 * 1024) + "\n[COM1]\nRemote=3\n",
       [] { return IntOf("COM1", "Remote"); }, "3"},
      {"a line of a megabyte before the key", "[COM1]\n" + megabyte + "\nRemote=3\n",
       [] { return IntOf("COM1", "Remote"); }, "3"},
      {"a value of a megabyte, cut to the buffer", "[COM1]\nRemComHost=" + megabyte + "\n",
       [] { return TextOf("COM1", "RemComHost"); }, std::string(95, 'x')},
      {"a megabyte without a line end", megabyte + "[COM1]\nRemote=3", [] { return IntOf("COM1", "Remote"); }, "7"},
      {"a header without ']'", "[COM1\nRemote=3\n", [] { return IntOf("COM1", "Remote"); }, "7"},
      {"a header without ']' ends the section", "[COM1]\n[COM2\nRemote=3\n", [] { return IntOf("COM1", "Remote"); },
       "7"},
      {"a key given twice", "[COM1]\nRemote=3\nRemote=4\n", [] { return IntOf("COM1", "Remote"); }, "3"},
      {"a section given twice", "[COM1]\nRemote=3\n[COM2]\n[com1]\nRemote=4\nDevice=/dev/second\n",
       [] { return IntOf("COM1", "Remote") + " " + TextOf("COM1", "Device"); }, "3 dflt"},
      {"a value that is no number", "[COM1]\nRemote=yes\nRemComTCPPort=4001x\n",
       [] { return IntOf("COM1", "Remote") + " " + IntOf("COM1", "RemComTCPPort"); }, "0 4001"},
      {"a port that is no number leaves the link without a port",
       "[COM1]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=http\nRemRdTimeout=slow\n",
       [] {
         zdf::LinkSettings s;
         zdf::ReadLinkSettings(1, &s);
         return std::to_string(s.kind == zdf::LinkSettings::Kind::kTcp) + " " + std::to_string(s.remote.port);
       },
       "1 0"},
      {"an empty value is the default", "[COM1]\nRemote=\n", [] { return IntOf("COM1", "Remote"); }, "7"},
  };
  for (const Case& c : cases) {
    ConfigPlace place;
    place.Write(c.text);
    Answer answer = AnswerOf(c.lookup);
    EXPECT_TRUE(answer.inTime) << c.what << ": no answer within " << kAnswerWithinMs << " ms";
    EXPECT_EQ(answer.text, c.expected) << c.what;
  }
}

// Root reads a file of mode 000 all the same, so the lookup runs as nobody
// when the test runs as root.
TEST(BadConfigFile, AFileNobodyMayReadGivesTheDefaults) {
  ConfigPlace place;
  place.Write("[COM1]\nRemote=3\nDevice=/dev/ttyUSB0\n");
  ASSERT_EQ(chmod(place.Path().c_str(), 0), 0);
  const uid_t asUser = geteuid() == 0 ? kNobody : 0;
  Answer answer = AnswerOf([] { return IntOf("COM1", "Remote") + " " + TextOf("COM1", "Device"); }, asUser);
  ASSERT_TRUE(answer.inTime) << "no answer within " << kAnswerWithinMs << " ms";
  EXPECT_EQ(answer.text, "7 dflt");
  // The file itself was readable to its owner: only the permission stood in the way.
  if (asUser != 0) {
    EXPECT_EQ(AnswerOf([] { return IntOf("COM1", "Remote"); }).text, "3");
  }
}

// Things that open but are no file: a directory reads nothing, a named pipe
// without a writer would block the open, a character device never ends.
TEST(BadConfigFile, WhatIsNoFileGivesTheDefaultsAtOnce) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
      {"a named pipe without a writer", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"a character device without end", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
  };
  for (const Case& c : cases) {
    ConfigPlace place;
    ASSERT_TRUE(c.make(place.Path())) << c.what;
    Answer answer = AnswerOf([] {
      zdf::LinkSettings s;
      zdf::ReadLinkSettings(2, &s);
      return IntOf("COM2", "Remote") + " " + s.serial.device;
    });
    EXPECT_TRUE(answer.inTime) << c.what << ": no answer within " << kAnswerWithinMs << " ms";
    EXPECT_EQ(answer.text, "7 /dev/ttyS1") << c.what;
  }
}

}  // namespace
