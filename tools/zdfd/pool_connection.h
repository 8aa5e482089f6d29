// The pools' own libpq connection, whose every wait is bounded: it connects
// and runs each statement with libpq's asynchronous calls and gives the
// connection up when the database does not answer in time, so that a
// restarted or unreachable database stops a pool member for a while and
// never hangs it.
#ifndef ZDFD_POOL_CONNECTION_H
#define ZDFD_POOL_CONNECTION_H

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zdfd {

// A statement's result, cleared when it goes out of scope.
class PoolRows {
 public:
  PoolRows() = default;
  ~PoolRows() { PQclear(result_); }
  PoolRows(PoolRows&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PoolRows& operator=(PoolRows&& other) noexcept;
  PoolRows(const PoolRows&) = delete;
  PoolRows& operator=(const PoolRows&) = delete;

  void Keep(PGresult* result);
  int Count() const { return result_ != nullptr ? PQntuples(result_) : 0; }
  long Changed() const;
  bool Null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::string Text(int row, int column) const;
  std::int64_t Int(int row, int column) const;

 private:
  PGresult* result_ = nullptr;
};

class PoolConnection {
 public:
  explicit PoolConnection(std::string location) : location_(std::move(location)) {}
  ~PoolConnection() { Drop(); }
  PoolConnection(const PoolConnection&) = delete;
  PoolConnection& operator=(const PoolConnection&) = delete;

  // Runs one statement (several when there are no parameters), connecting
  // first when there is no connection; false with *error set when it failed.
  // rows holds the last statement's result.  Every call is one round trip
  // (two when it has to connect), counted in RoundTrips.
  bool Exec(const std::string& sql, const std::vector<std::string>& params, PoolRows* rows, std::string* error);
  bool Connected() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }
  std::uint64_t RoundTrips() const { return roundTrips_; }
  // Counts the connections made, so that a transaction can tell it still
  // runs on the connection it began on.
  std::uint64_t Generation() const { return generation_; }

 private:
  bool Connect(std::string* error);
  bool Await(bool forWrite, std::chrono::steady_clock::time_point deadline, std::string* error);
  void Drop();
  std::string Words() const;

  std::string location_;
  PGconn* conn_ = nullptr;
  std::uint64_t roundTrips_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace zdfd

#endif
