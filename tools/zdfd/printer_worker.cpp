/*
 * Runs one thread per printer that carries out its jobs one at a time and reads the printer's
 * status in between. Submit puts a job on a bounded queue, Loop takes it off, RunJob runs it and
 * RefreshStatus follows. The queue, the stop flag and status_ are shared under mutex_; the link
 * and journal handles are used without a lock, so the methods that touch them belong on the
 * worker's thread. Events are published with the lock released. Drain lets the queued jobs finish
 * before the thread ends.
 */
#include "printer_worker.h"

#include <utility>

#include "errors.h"
#include "service_limits.h"
#include "log.h"
#include "status_json.h"

namespace zdfd {
namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock time for those who read the status; intervals are measured with the steady Clock,
// which does not jump when the system time is set.
std::int64_t UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Loop may run before this constructor returns. Members are initialised in the order of their
// declaration, so whatever Loop uses has to be declared before thread_.
PrinterWorker::PrinterWorker(PrinterConfig printer, std::string journalPath, Limits limits, Publish publish)
    : printer_(std::move(printer)),
      journalPath_(std::move(journalPath)),
      limits_(limits),
      publish_(std::move(publish)),
      thread_([this] { Loop(); }) {}

PrinterWorker::~PrinterWorker() { Drain(); }

// The running job has already left the queue and does not count: with a queueLength of 2, one job
// runs, two wait and the next gets kFull. A job that is turned away is not kept.
PrinterWorker::Admission PrinterWorker::Submit(std::shared_ptr<Job> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return Admission::kStopping;
  if (queue_.size() >= limits_.queueLength) return Admission::kFull;
  queue_.push_back(std::move(job));
  status_.queued = queue_.size();
  wake_.notify_one();
  return Admission::kQueued;
}

PrinterStatus PrinterWorker::Status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

// The lock is released before the join because Loop needs it to finish. A second call finds
// nothing to join. The worker's own thread must not call this, as it would wait for itself.
void PrinterWorker::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void PrinterWorker::Loop() {
  RefreshStatus();
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Running out of time with no job is normal: the round then only refreshes the status.
      wake_.wait_for(lock, std::chrono::seconds(limits_.statusSeconds),
                     [this] { return stopping_ || !queue_.empty(); });
      // The queue is looked at before the stop flag, so jobs accepted before Drain still run: with
      // two waiting, the loop ends on the third round.
      if (!queue_.empty()) {
        job = queue_.front();
        queue_.pop_front();
        status_.queued = queue_.size();
        status_.running = job->Kind();
      } else if (stopping_) {
        break;
      }
    }
    // The lock is released by now, so Submit and Status do not wait for a print to finish.
    if (job) RunJob(job);
    RefreshStatus();
  }
  CloseLink();
  if (journal_ != nullptr) zdf_journal_close(journal_);
  journal_ = nullptr;
}

void PrinterWorker::RunJob(const std::shared_ptr<Job>& job) {
  auto started = Clock::now();
  publish_("job", {{"printer", printer_.id}, {"kind", job->Kind()}, {"key", job->Key()}, {"state", "running"}});
  Answer answer;
  double seconds = 0;
  // The job hands its answer to this callback, which counts it at that moment. The answer and the
  // time are kept outside for the event and the log line below. A job of kind "x" answered with
  // 200 counts under "x 200".
  job->Run(*this, [&](const Answer& settled) {
    answer = settled;
    seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::lock_guard<std::mutex> lock(mutex_);
    status_.running.clear();
    ++status_.outcomes[job->Kind() + " " + std::to_string(answer.status)];
    ++status_.exchanges;
    status_.exchangeSeconds += seconds;
  });
  nlohmann::json done = {{"printer", printer_.id}, {"kind", job->Kind()}, {"key", job->Key()},
                         {"state", "done"},        {"status", answer.status}};
  if (answer.body.is_object() && answer.body.contains("state")) done["outcome"] = answer.body["state"];
  publish_("job", done);
  LogJob(printer_.id, job->Kind(), job->Key(), answer, seconds);
}

// Returns the open link or tries to open one, over TCP when no serial device is configured. On
// failure it returns null with *error set.
zdf_printer* PrinterWorker::Handle(Answer* error) {
  if (handle_ != nullptr) return handle_;
  // Noted before the attempt, so that RefreshStatus can space its retries after a failure too.
  lastOpen_ = Clock::now();
  triedOpen_ = true;
  zdf_printer* opened = nullptr;
  int result = printer_.serial.empty()
                   ? zdf_open_tcp(printer_.host.c_str(), printer_.port, printer_.readTimeoutMs,
                                  printer_.writeTimeoutMs, &opened)
                   : zdf_open_serial(printer_.serial.c_str(), printer_.readTimeoutMs, printer_.writeTimeoutMs,
                                     &opened);
  if (result == ZDF_OK) {
    result = zdf_set_codepage(opened, printer_.codepage);
    if (result == ZDF_OK) result = zdf_set_verdicts(opened, printer_.verdicts ? 1 : 0);
    if (result != ZDF_OK) {
      // The text is asked of the handle, so it is copied before the handle is closed.
      std::string message = zdf_error_message(opened);
      zdf_close(opened);
      opened = nullptr;
      *error = LibraryError(result, message, 0);
      NoteResult(result, message);
      return nullptr;
    }
    // Set only once the code page and verdicts are accepted, so a half-configured link is never
    // handed out, and before NoteResult, which reads handle_ to tell whether the link is up.
    handle_ = opened;
    NoteResult(ZDF_OK, "");
    return handle_;
  }
  std::string message = zdf_error_message(nullptr);
  *error = LibraryError(result, message, 0);
  NoteResult(result, message);
  return nullptr;
}

zdf_journal* PrinterWorker::Journal(Answer* error) {
  if (journal_ != nullptr) return journal_;
  if (zdf_journal_open(journalPath_.c_str(), &journal_) != ZDF_OK) {
    *error = LibraryError(ZDF_E_JOURNAL, zdf_journal_message(nullptr), 0);
    // Left null so that the next call tries to open the journal again.
    journal_ = nullptr;
  }
  return journal_;
}

// Publishes only when the link goes up or down or the result code differs; a new message alone is
// stored without an event.
void PrinterWorker::NoteResult(int result, const std::string& message) {
  bool changed;
  nlohmann::json snapshot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bool up = handle_ != nullptr && !IsLinkFailure(result);
    changed = up != status_.linkUp || result != status_.lastResult;
    status_.linkUp = up;
    status_.lastResult = result;
    status_.lastError = message;
    if (changed) snapshot = StatusJson(printer_.id, status_, Clock::now());
  }
  // Published after the lock is released: a receiver that asked for Status while mutex_ was held
  // would block for good.
  if (changed) publish_("status", snapshot);
}

// The link is closed first, so NoteResult sees it down and the next Handle call opens a new one.
void PrinterWorker::Report(int result, const std::string& message) {
  if (IsLinkFailure(result)) CloseLink();
  NoteResult(result, message);
}

void PrinterWorker::CloseLink() {
  if (handle_ != nullptr) zdf_close(handle_);
  handle_ = nullptr;
}

// The pause between attempts holds only here; a job that calls Handle tries the printer at once.
void PrinterWorker::RefreshStatus() {
  // A link that keeps failing is retried at a steady pace rather than on
  // every wake-up, so that a dead printer costs little.
  if (handle_ == nullptr && triedOpen_ && Clock::now() - lastOpen_ < std::chrono::seconds(kReopenSeconds)) return;
  Answer ignored;
  zdf_printer* handle = Handle(&ignored);
  if (handle == nullptr) return;
  zdf_fiscal_status fiscal{};
  int result = zdf_fiscal_status_query(handle, &fiscal);
  std::string message = result == ZDF_OK ? "" : zdf_error_message(handle);
  // The message above had to be read first, since this may close the handle it comes from.
  if (IsLinkFailure(result)) CloseLink();
  nlohmann::json snapshot;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (result == ZDF_OK) {
      // The first reading always counts as a change, because there is nothing to compare it with.
      changed = !status_.known || !SameFiscalStatus(fiscal, status_.fiscal);
      status_.fiscal = fiscal;
      status_.known = true;
      status_.readAt = Clock::now();
      status_.readAtUnixMs = UnixMs();
    }
  }
  // NoteResult takes mutex_ itself, so it must be called outside the block above.
  NoteResult(result, message);
  if (changed) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Taken after NoteResult, so the snapshot carries the new result along with the new fiscal
      // status.
      snapshot = StatusJson(printer_.id, status_, Clock::now());
    }
    publish_("status", snapshot);
  }
}

}  // namespace zdfd
