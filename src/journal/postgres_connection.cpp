/*
 * Runs SQL over one libpq connection without letting a call wait past its time limit. Connect sets
 * up a nonblocking connection; both ways of executing then queue with Send, write with Flush and
 * read with Next, sharing one deadline. Waiting goes through Await, which drops the connection on
 * a timeout or a failed wait. There is no reconnecting here: after a drop, executing fails until
 * the caller connects again.
 */
#include "journal/postgres_connection.h"

#include <chrono>
#include <cstdlib>

#include "os/socket_wait.h"

namespace zdf {
namespace journal {

namespace {

using Clock = std::chrono::steady_clock;

// Turns a fixed deadline into the wait still allowed: with 2000 ms granted and 1500 used, the next
// wait gets 500. It stops at 0, so a passed deadline does not become a negative timeout.
int LeftMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// libpq's messages end in a newline and may span lines: one line of words.
std::string OneLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  // Turns "ERROR: x\nDETAIL: y" into "ERROR: x; DETAIL: y". The final newline is already gone, so
  // no separator is left at the end.
  for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
    line.replace(at, 1, "; ");
  return line.empty() ? std::string("no message from libpq") : line;
}

}  // namespace

// Frees the result held so far and takes over the other's. Nulling the source leaves one owner, so
// the result is not cleared twice; the self-assignment test keeps it from being freed while still
// in use.
Rows& Rows::operator=(Rows&& other) noexcept {
  if (this != &other) {
    PQclear(result_);
    result_ = other.result_;
    other.result_ = nullptr;
  }
  return *this;
}

// PQcmdTuples gives an empty string for commands that have no row count, which reads as 0.
long Rows::Changed() const { return result_ != nullptr ? std::atol(PQcmdTuples(result_)) : 0; }

std::string Rows::Text(int row, int column) const {
  // An SQL NULL comes back as an empty string, not to be told apart from empty text here.
  return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t Rows::Int(int row, int column) const { return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10); }

// Results are requested in text format, so a bytea column arrives escaped: \x4142 becomes the two
// bytes AB. The decoded copy belongs to libpq's allocator and is released with PQfreemem.
std::string Rows::Bytes(int row, int column) const {
  std::size_t length = 0;
  unsigned char* bytes =
      PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
  if (bytes == nullptr) return std::string();
  std::string value(reinterpret_cast<const char*>(bytes), length);
  PQfreemem(bytes);
  return value;
}

Connection::~Connection() { Drop(); }

// PQfinish accepts null, so dropping twice does no harm as long as conn_ is nulled here.
void Connection::Drop() {
  PQfinish(conn_);
  conn_ = nullptr;
}

bool Connection::Connected() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }

std::string Connection::Words() const { return OneLine(PQerrorMessage(conn_)); }

bool Connection::Await(bool forWrite, int waitMs, std::string* error) {
  switch (os::WaitSocket(PQsocket(conn_), forWrite, waitMs)) {
    case os::SocketWait::kReady:
      return true;
    case os::SocketWait::kTimedOut:
      *error = "the database did not answer in time";
      break;
    case os::SocketWait::kFailed:
      *error = "cannot wait for the database's connection";
      break;
  }
  // A late answer could otherwise be read as the reply to the next statement. Callers therefore
  // return at once when this fails, with the connection already gone.
  Drop();
  return false;
}

bool Connection::Connect(const std::string& location, int connectMs, std::string* error) {
  Drop();
  const char* keywords[] = {"fallback_application_name", "dbname", nullptr};
  const char* values[] = {"zorbikdf journal", location.c_str(), nullptr};
  // The final 1 makes libpq expand dbname, so a whole URI or keyword string can be passed in it.
  // The fallback name applies only when the location sets no application name.
  conn_ = PQconnectStartParams(keywords, values, 1);
  if (conn_ == nullptr) {
    *error = "out of memory";
    return false;
  }
  if (PQstatus(conn_) == CONNECTION_BAD) {
    *error = Words();
    Drop();
    return false;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(connectMs);
  for (;;) {
    PostgresPollingStatusType polled = PQconnectPoll(conn_);
    if (polled == PGRES_POLLING_OK) break;
    if (polled == PGRES_POLLING_FAILED) {
      *error = Words();
      Drop();
      return false;
    }
    // Await asks for the socket anew on each round, which matters because libpq may switch sockets
    // while connecting.
    if (!Await(polled == PGRES_POLLING_WRITING, LeftMs(deadline), error)) {
      *error = "no connection within " + std::to_string(connectMs) + " ms";
      return false;
    }
  }
  // From here on sending only queues what the socket cannot take, and Flush waits for the rest
  // under the deadline.
  if (PQsetnonblocking(conn_, 1) != 0) {
    *error = Words();
    Drop();
    return false;
  }
  return true;
}

bool Connection::Exec(const std::string& sql, int waitMs, std::string* error) {
  Rows ignored;
  return Exec(sql, {}, waitMs, &ignored, error);
}

// The pointer arrays refer into params, which must stay unchanged until the call returns. The last
// argument, 0, asks for results as text, which Int and Bytes rely on.
bool Connection::Send(const std::string& sql, const std::vector<Param>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const Param& p : params) {
    values.push_back(p.value.c_str());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  // Without parameters, outside a pipeline, the simple protocol runs several
  // statements at once.
  if (params.empty() && PQpipelineStatus(conn_) == PQ_PIPELINE_OFF) return PQsendQuery(conn_, sql.c_str()) != 0;
  return PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                           lengths.data(), formats.data(), 0) != 0;
}

bool Connection::Flush(Clock::time_point deadline, std::string* error) {
  int flushed;
  // PQflush returns 1 while data is still queued, 0 when all is written and -1 on failure.
  while ((flushed = PQflush(conn_)) == 1) {
    if (!Await(true, LeftMs(deadline), error)) return false;
  }
  if (flushed < 0) {
    *error = Words();
    Drop();
    return false;
  }
  return true;
}

// PQgetResult would block while libpq is busy, so input is read first, under the deadline. True
// with a null *result is no error: it marks the end of a statement's results. Any other result is
// the caller's to clear.
bool Connection::Next(Clock::time_point deadline, PGresult** result, std::string* error) {
  while (PQisBusy(conn_) != 0) {
    if (!Await(false, LeftMs(deadline), error)) return false;
    if (PQconsumeInput(conn_) == 0) {
      *error = Words();
      Drop();
      return false;
    }
  }
  *result = PQgetResult(conn_);
  return true;
}

bool Connection::Exec(const std::string& sql, const std::vector<Param>& params, int waitMs, Rows* rows,
                      std::string* error) {
  if (!Connected()) {
    *error = "the connection to the database was lost";
    Drop();
    return false;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  if (!Send(sql, params)) {
    *error = Words();
    Drop();
    return false;
  }
  if (!Flush(deadline, error)) return false;
  PGresult* last = nullptr;
  std::string failure;
  // Reads until the null result even after an error, because libpq takes no new command before
  // that. The last success and the first failure are kept; any failure makes the whole call fail
  // and leaves *rows untouched.
  for (;;) {
    PGresult* result = nullptr;
    if (!Next(deadline, &result, error)) {
      PQclear(last);
      return false;
    }
    if (result == nullptr) break;
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      PQclear(last);
      last = result;
    } else {
      if (failure.empty()) failure = OneLine(PQresultErrorMessage(result));
      PQclear(result);
    }
  }
  if (!failure.empty()) {
    PQclear(last);
    *error = failure;
    if (PQstatus(conn_) != CONNECTION_OK) Drop();
    return false;
  }
  *rows = Rows(last);
  return true;
}

// Sends the statement inside its own transaction as one pipeline, without waiting between the
// parts. Setting synchronous_commit on makes the server flush its log before it answers COMMIT,
// whatever the session's default. sql must be a single statement, since the pipeline does not use
// the simple protocol.
bool Connection::ExecDurable(const std::string& sql, const std::vector<Param>& params, int waitMs, Rows* rows,
                             std::string* error) {
  if (!Connected()) {
    *error = "the connection to the database was lost";
    Drop();
    return false;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  const std::vector<Param> none;
  bool sent = PQenterPipelineMode(conn_) != 0 && Send("BEGIN", none) &&
              Send("SET LOCAL synchronous_commit TO on", none) && Send(sql, params) && Send("COMMIT", none) &&
              PQpipelineSync(conn_) != 0;
  if (!sent) {
    *error = Words();
    Drop();
    return false;
  }
  if (!Flush(deadline, error)) return false;
  // Four statements, each answered by its result and a NULL, then the sync.
  constexpr int kStatements = 4, kTheStatement = 2;
  std::string failure;
  // Index 0 is BEGIN, 1 the SET, 2 the caller's statement and 3 COMMIT. *rows is filled at 2,
  // before COMMIT has answered, so it counts only if the whole call returns true.
  for (int i = 0; i < kStatements; ++i) {
    PGresult* result = nullptr;
    if (!Next(deadline, &result, error)) return false;
    if (result == nullptr) {
      *error = failure.empty() ? Words() : failure;
      Drop();
      return false;
    }
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      if (i == kTheStatement) {
        *rows = Rows(result);
        // The result now belongs to *rows, so the PQclear below must get null instead.
        result = nullptr;
      }
    } else if (failure.empty() && status != PGRES_PIPELINE_ABORTED) {
      failure = OneLine(PQresultErrorMessage(result));
    }
    PQclear(result);
    PGresult* end = nullptr;
    if (!Next(deadline, &end, error)) return false;
    PQclear(end);
  }
  // The sync has a result of its own with no null after it, so it is read once.
  PGresult* sync = nullptr;
  if (!Next(deadline, &sync, error)) return false;
  bool synced = sync != nullptr && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  if (!synced) {
    *error = failure.empty() ? Words() : failure;
    Drop();
    return false;
  }
  // Possible only now that every result has been read. Exec needs the pipeline off to send several
  // statements in one string.
  PQexitPipelineMode(conn_);
  if (!failure.empty()) {
    *error = failure;
    if (PQstatus(conn_) != CONNECTION_OK) Drop();
    return false;
  }
  return true;
}

}  // namespace journal
}  // namespace zdf
