// A Unix-socket proxy in front of a PostgreSQL server that counts the round
// trips its clients make: each time the server says it is ready for the next
// query (its ReadyForQuery message) one exchange has ended.  The journal's
// own code is not asked; the count comes from the bytes on the way.
#ifndef ZORBIKDF_BENCH_ROUND_TRIP_PROXY_H
#define ZORBIKDF_BENCH_ROUND_TRIP_PROXY_H

#include <atomic>
#include <string>
#include <thread>

namespace zdf_bench {

class RoundTripProxy {
 public:
  RoundTripProxy() = default;
  ~RoundTripProxy();
  RoundTripProxy(const RoundTripProxy&) = delete;
  RoundTripProxy& operator=(const RoundTripProxy&) = delete;

  // Listens in folder for clients of the server whose socket is
  // serverSocket; false with *error set when it cannot.
  bool Start(const std::string& folder, const std::string& serverSocket, std::string* error);
  long RoundTrips() const { return roundTrips_; }

 private:
  void Accept();
  void Serve(int client);

  std::string server_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<long> roundTrips_{0};
  std::thread acceptor_;  // joins the connections it started
};

}  // namespace zdf_bench

#endif
