// The remote port the TCP tests configure (COM9 on 127.0.0.1), and the small
// timing helpers they share.
#ifndef ZORBIKDF_TESTS_REMOTE_PORT_H
#define ZORBIKDF_TESTS_REMOTE_PORT_H

#include <chrono>
#include <string>
#include <thread>

namespace zdf_test {

constexpr int kRemotePort = 9;

// The INI section that makes COM9 a link to 127.0.0.1:tcpPort, with extra keys.
inline std::string RemoteSection(int tcpPort, const std::string& extra = "") {
  return "[COM9]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" + std::to_string(tcpPort) + "\n" + extra;
}

inline long long MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zdf_test

#endif
