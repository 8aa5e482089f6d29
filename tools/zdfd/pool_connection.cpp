/*
 * Runs SQL over libpq without blocking calls of its own: each step that has to wait goes through
 * Await, which polls the socket against a deadline. Exec connects when needed, sends, flushes and
 * collects the results into a PoolRows, which owns the last good one. A wait that fails drops the
 * connection, and the next Exec makes a new one. The object has no lock, so its calls must not
 * overlap.
 */
#include "pool_connection.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>

#include "pool_limits.h"

namespace zdfd {
namespace {

using Clock = std::chrono::steady_clock;

// libpq's messages end in a newline and may span lines: one line of words.
std::string OneLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& c : line) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  return line.empty() ? std::string("no message from libpq") : line;
}

}  // namespace

PoolRows& PoolRows::operator=(PoolRows&& other) noexcept {
  // Without this test a self-move would clear the result and then lose it.
  if (this != &other) {
    PQclear(result_);
    result_ = other.result_;
    other.result_ = nullptr;
  }
  return *this;
}

// Takes ownership and frees the result held before, so after several statements only the last
// one's remains.
void PoolRows::Keep(PGresult* result) {
  PQclear(result_);
  result_ = result;
}

// PQcmdTuples gives an empty string for a command that has no row count, which atol reads as 0.
long PoolRows::Changed() const { return result_ != nullptr ? std::atol(PQcmdTuples(result_)) : 0; }

// A NULL reads as an empty string here and as 0 in Int; Null tells them apart.
std::string PoolRows::Text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PoolRows::Int(int row, int column) const {
  return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

void PoolConnection::Drop() {
  PQfinish(conn_);
  // PQfinish accepts null, so dropping twice is fine, but the pointer must be cleared or Connected
  // would read a freed connection.
  conn_ = nullptr;
}

std::string PoolConnection::Words() const { return OneLine(PQerrorMessage(conn_)); }

bool PoolConnection::Await(bool forWrite, Clock::time_point deadline, std::string* error) {
  for (;;) {
    // Worked out anew each round, so a wait cut short by a signal does not start the full time
    // again. A poll that times out comes back here and ends in the branch below.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      *error = "the database did not answer in time";
      break;
    }
    pollfd fd{PQsocket(conn_), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      *error = "cannot wait for the database's connection";
      break;
    }
  }
  // After a timeout the answer may still arrive and would be mistaken for the next statement's, so
  // the connection is given up. Callers need no Drop of their own after a failed Await.
  Drop();
  return false;
}

bool PoolConnection::Connect(std::string* error) {
  Drop();
  const char* keywords[] = {"fallback_application_name", "dbname", nullptr};
  const char* values[] = {"zdfd pool", location_.c_str(), nullptr};
  // The last argument lets dbname hold a whole connection string or URI.
  conn_ = PQconnectStartParams(keywords, values, 1);
  if (conn_ == nullptr || PQstatus(conn_) == CONNECTION_BAD) {
    *error = conn_ == nullptr ? "out of memory" : Words();
    Drop();
    return false;
  }
  ++roundTrips_;
  // Counted once the attempt has started, so one that fails later moves the number too; a
  // transaction only needs to see that it changed.
  ++generation_;
  auto deadline = Clock::now() + std::chrono::milliseconds(kPoolConnectMs);
  for (;;) {
    PostgresPollingStatusType polled = PQconnectPoll(conn_);
    if (polled == PGRES_POLLING_OK) break;
    if (polled == PGRES_POLLING_FAILED) {
      *error = Words();
      Drop();
      return false;
    }
    if (!Await(polled == PGRES_POLLING_WRITING, deadline, error)) return false;
  }
  // From here a send that does not fit the socket leaves data for PQflush instead of blocking.
  if (PQsetnonblocking(conn_, 1) != 0) {
    *error = Words();
    Drop();
    return false;
  }
  return true;
}

bool PoolConnection::Exec(const std::string& sql, const std::vector<std::string>& params, PoolRows* rows,
                          std::string* error) {
  if (!Connected() && !Connect(error)) return false;
  ++roundTrips_;
  // One deadline covers sending and all results; connecting has its own before it, so a call can
  // take up to 5000 + 2000 ms of waiting.
  auto deadline = Clock::now() + std::chrono::milliseconds(kPoolStatementMs);
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  // PQsendQuery accepts several statements in one text, PQsendQueryParams just one. Parameters and
  // results travel as text, which Text and Int rely on.
  int sent = params.empty() ? PQsendQuery(conn_, sql.c_str())
                            : PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0);
  if (sent == 0) {
    *error = Words();
    Drop();
    return false;
  }
  int flushed;
  while ((flushed = PQflush(conn_)) == 1) {
    if (!Await(true, deadline, error)) return false;
  }
  if (flushed < 0) {
    *error = Words();
    Drop();
    return false;
  }
  std::string failure;
  // Results are read until null even after a failure, since libpq takes no new command before
  // that. The first failure is the one reported.
  for (;;) {
    while (PQisBusy(conn_) != 0) {
      if (!Await(false, deadline, error)) return false;
      if (PQconsumeInput(conn_) == 0) {
        *error = Words();
        Drop();
        return false;
      }
    }
    PGresult* result = PQgetResult(conn_);
    if (result == nullptr) break;
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      rows->Keep(result);
    } else {
      if (failure.empty()) failure = OneLine(PQresultErrorMessage(result));
      PQclear(result);
    }
  }
  if (!failure.empty()) {
    *error = failure;
    // A statement the server refused leaves a working connection, which is kept; a transaction can
    // still be rolled back on it.
    if (PQstatus(conn_) != CONNECTION_OK) Drop();
    return false;
  }
  return true;
}

}  // namespace zdfd
