// Scripted TCP servers on 127.0.0.1 for the remote channel, able to do what a
// real serial-port server does only by accident: close a connection at a
// chosen point, take part of a block and then nothing, never answer, refuse.
#ifndef ZORBIKDF_TESTS_TCP_PEER_H
#define ZORBIKDF_TESTS_TCP_PEER_H

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zdf_test {

class TcpPeer {
 public:
  struct Options {
    // SO_RCVBUF of every accepted connection (0: the system's default).
    int receiveBuffer = 0;
    // False: accept connections but read nothing until ResumeReading().
    bool reading = true;
  };

  TcpPeer() : TcpPeer(Options{}) {}
  explicit TcpPeer(Options options);
  ~TcpPeer();
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  int Port() const { return port_; }

  // On the newest connection: when the bytes received since the previous
  // matched request end with request, send reply.  Used in order.
  void Answer(const std::string& request, const std::string& reply);

  // Connections accepted so far, and a wait until there are count of them.
  int Connections();
  bool WaitConnections(int count, int timeoutMs = 3000);
  // The bytes received on connection index (0 is the first accepted).
  std::string Received(int index);
  // Waits until connection index has received at least count bytes.
  std::string WaitReceived(int index, std::size_t count, int timeoutMs = 3000);
  // Waits until the library has closed connection index.
  bool WaitClosedByClient(int index, int timeoutMs = 3000);

  // Sends bytes at once on the newest connection.
  void Send(const std::string& bytes);
  // Closes the newest connection from this side (the library sees the end).
  void CloseNewest();
  // Resets the newest connection (SO_LINGER 0): the library sees ECONNRESET.
  void ResetNewest();
  // Stops listening: connections from now on are refused.
  void StopListening();
  // Listens again on the same port, as a restarted server does.
  bool ResumeListening();
  void ResumeReading();

 private:
  struct Connection {
    int fd = -1;
    std::string received;
    std::size_t matchedUpTo = 0;
    bool closedByClient = false;
  };
  struct Step {
    std::string request;
    std::string reply;
  };

  void Run();
  void Wake();
  void ReadFrom(Connection& c);

  int listener_ = -1;
  int port_ = 0;
  int wakePipe_[2] = {-1, -1};
  bool stopping_ = false;
  bool reading_ = true;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Connection> connections_;
  std::deque<Step> script_;
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses every connection: bound, never listening,
// so that no other program can take it while the object lives.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A listener on 127.0.0.1 with room for one connection in its accept queue,
// that accepts only when told: once the queue is full, a further connect
// gets no answer (the system drops its SYN) and waits.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  int Port() const { return port_; }
  // Connects until a connect is seen to hang; true when one did, so that the
  // queue is known to be full.
  bool Fill();
  // Accepts the oldest waiting connection and gives its descriptor.
  int AcceptOne();

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();

// Debian's serial-port server, run by the test under its own configuration:
// it listens on 127.0.0.1:port and passes the bytes to and from device.
class Ser2Net {
 public:
  static constexpr const char* kProgram = "/usr/sbin/ser2net";
  static bool Installed();

  Ser2Net(int port, const std::string& device);
  ~Ser2Net();
  Ser2Net(const Ser2Net&) = delete;
  Ser2Net& operator=(const Ser2Net&) = delete;

  // Starts the server and waits until it listens.  False when it did not.
  bool Start(int timeoutMs = 5000);
  // Ends the server this object started, by its process id, and waits for it.
  void Stop();
  pid_t Pid() const { return pid_; }
  // What the server wrote to its output, for failure messages.
  std::string Log() const;

 private:
  int port_;
  std::string dir_;
  pid_t pid_ = -1;
};

// True when a socket listens on 127.0.0.1:port (or on every address).
bool Listening(int port);

}  // namespace zdf_test

#endif
