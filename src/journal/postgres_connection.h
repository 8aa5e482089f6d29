// One libpq connection whose every wait is bounded: it connects and runs
// each statement with the asynchronous calls, waiting on the socket for at
// most the given time, and gives up the connection when that runs out (the
// server then ends the statement on its own when it notices).
#ifndef ZORBIKDF_JOURNAL_POSTGRES_CONNECTION_H
#define ZORBIKDF_JOURNAL_POSTGRES_CONNECTION_H

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zdf {
namespace journal {

// A statement's parameter: text, or bytes for a bytea column.
struct Param {
  std::string value;
  bool binary = false;
  static Param Text(const std::string& text) { return Param{text, false}; }
  static Param Int(std::int64_t n) { return Param{std::to_string(n), false}; }
  static Param Bytes(const std::string& bytes) { return Param{bytes, true}; }
};

// A statement's result, cleared when it goes out of scope.
class Rows {
 public:
  Rows() = default;
  explicit Rows(PGresult* result) : result_(result) {}
  ~Rows() { PQclear(result_); }
  Rows(Rows&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  Rows& operator=(Rows&& other) noexcept;
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  int Count() const { return result_ != nullptr ? PQntuples(result_) : 0; }
  // Rows a command changed (UPDATE, INSERT).
  long Changed() const;
  std::string Text(int row, int column) const;
  std::int64_t Int(int row, int column) const;
  std::string Bytes(int row, int column) const;  // of a bytea column

 private:
  PGresult* result_ = nullptr;
};

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects (again) to location within connectMs; false with *error set.
  bool Connect(const std::string& location, int connectMs, std::string* error);
  bool Connected() const;
  // Runs one statement (several, when there are no parameters), waiting at
  // most waitMs for the answer; false with *error set when it failed or the
  // wait ran out (then the connection is given up).  rows holds the last
  // statement's result.
  bool Exec(const std::string& sql, const std::vector<Param>& params, int waitMs, Rows* rows, std::string* error);
  bool Exec(const std::string& sql, int waitMs, std::string* error);
  // The same for one statement with parameters, in a transaction of its own
  // whose commit waits until the server has the statement on its disk
  // (whatever the session's synchronous_commit), in one round trip.
  bool ExecDurable(const std::string& sql, const std::vector<Param>& params, int waitMs, Rows* rows,
                   std::string* error);

 private:
  bool Await(bool forWrite, int waitMs, std::string* error);
  bool Send(const std::string& sql, const std::vector<Param>& params);
  bool Flush(std::chrono::steady_clock::time_point deadline, std::string* error);
  // The next result of the statement being answered (NULL after its last).
  bool Next(std::chrono::steady_clock::time_point deadline, PGresult** result, std::string* error);
  void Drop();
  std::string Words() const;

  PGconn* conn_ = nullptr;
};

}  // namespace journal
}  // namespace zdf

#endif
