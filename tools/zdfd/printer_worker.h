// The one owner of a printer: a thread with the printer's handle and its own
// journal handle, and a bounded queue of jobs.  It keeps the printer's status
// fresh (after every job, and every few seconds while idle) so that reading
// it never waits behind a receipt or a report.
#ifndef ZDFD_PRINTER_WORKER_H
#define ZDFD_PRINTER_WORKER_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "config.h"
#include "job.h"

namespace zdfd {

// What the worker last learnt about its printer.
struct PrinterStatus {
  bool linkUp = false;
  bool known = false;  // a fiscal status has been read
  zdf_fiscal_status fiscal{};
  std::chrono::steady_clock::time_point readAt{};
  std::int64_t readAtUnixMs = 0;
  int lastResult = ZDF_OK;
  std::string lastError;  // "" when the last exchange went well
  std::size_t queued = 0;
  std::string running;  // the kind of the job on the printer now, "" when idle
  std::map<std::string, std::uint64_t> outcomes;  // jobs finished, by kind and status: "receipt 200"
  std::uint64_t exchanges = 0;
  double exchangeSeconds = 0;  // summed over exchanges
};

// Called on the worker's thread: event is "status" or "job".
using Publish = std::function<void(const std::string& event, const nlohmann::json& data)>;

class PrinterWorker : private PrinterAccess {
 public:
  PrinterWorker(PrinterConfig printer, std::string journalPath, Limits limits, Publish publish);
  ~PrinterWorker() override;
  PrinterWorker(const PrinterWorker&) = delete;
  PrinterWorker& operator=(const PrinterWorker&) = delete;

  const std::string& Id() const { return printer_.id; }
  const PrinterConfig& Config() const { return printer_; }

  enum class Admission { kQueued, kFull, kStopping };
  Admission Submit(std::shared_ptr<Job> job);

  PrinterStatus Status() const;

  // Takes no more jobs, lets those queued run, and ends the thread.
  void Drain();

 private:
  zdf_printer* Handle(Answer* error) override;
  zdf_journal* Journal(Answer* error) override;
  void Report(int result, const std::string& message) override;
  void Loop();
  void RunJob(const std::shared_ptr<Job>& job);
  void RefreshStatus();
  void NoteResult(int result, const std::string& message);
  void CloseLink();

  PrinterConfig printer_;
  std::string journalPath_;
  Limits limits_;
  Publish publish_;

  // Only the worker's thread touches these.
  zdf_printer* handle_ = nullptr;
  zdf_journal* journal_ = nullptr;
  std::chrono::steady_clock::time_point lastOpen_{};
  bool triedOpen_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  PrinterStatus status_;
  std::thread thread_;
};

}  // namespace zdfd

#endif
