// What the journal keeps, independent of where it keeps it: the contract that
// each backend (an SQLite file, a PostgreSQL database) fulfils.
//
// A receipt's record has three durable points: the key claimed with the
// whole receipt before its first byte, the closing's record before the
// closing, and the outcome.  The records of the other commands and of the
// verdicts go with the next point a backend writes; a backend whose writes
// cross a network also writes them before each command, so that a lost
// connection stops the receipt before its next command.
#ifndef ZORBIKDF_JOURNAL_STORE_H
#define ZORBIKDF_JOURNAL_STORE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zdf_journal.h"

namespace zdf {
namespace journal {

// One command or verdict of a receipt, as zdf_journal_step shows it.
struct StepRecord {
  std::int64_t timeUs = 0;
  zdf_step step = ZDF_STEP_HEADER;
  std::size_t item = 0;
  int verdict = 0;
  int result = ZDF_OK;
  int printerError = 0;
};

// The steps of one attempt not yet written; a backend clears what it wrote.
struct Attempt {
  std::string key;
  std::int64_t number = 0;
  std::vector<StepRecord> pending;
};

struct ClaimRequest {
  std::string key;
  std::string printer;
  std::string receipt;  // as JSON
  std::int64_t total = 0;
};

enum class Claim { kClaimed, kPrinted, kInDoubt, kConflict, kFailed };

// What a stored receipt's state and text, met by a new claim, allow.
Claim JudgeClaim(std::int64_t state, bool sameReceipt);
bool InDoubt(std::int64_t state);

// A result code and the message that goes with it.
struct Outcome {
  int code = ZDF_OK;
  std::string message;
  static Outcome Ok() { return Outcome{}; }
};

class Store {
 public:
  virtual ~Store() = default;

  // Before any byte of the receipt.  kClaimed sets attempt->number; other
  // verdicts fill *outcome with the code and message to return.
  virtual Claim ClaimKey(const ClaimRequest& request, Attempt* attempt, Outcome* outcome) = 0;
  // Before a command other than the closing is written; false (with
  // *outcome) when it must not be sent.
  virtual bool BeforeCommand(Attempt* attempt, Outcome* outcome) = 0;
  // Durably, before the closing is written, with the fiscal status read
  // before the receipt as evidence.
  virtual bool BeforeClosing(Attempt* attempt, const std::string& statusBefore, Outcome* outcome) = 0;
  // Durably, the receipt's final state with its pending steps.
  virtual bool Settle(Attempt* attempt, zdf_journal_state state, int printerError, Outcome* outcome) = 0;

  virtual Outcome Resolve(const std::string& key, bool printed) = 0;
  // Keeps status with the receipt in doubt under key.
  virtual Outcome Look(const std::string& key, const std::string& status) = 0;
  virtual Outcome List(int state, zdf_journal_entry_fn fn, void* context) = 0;
  virtual Outcome Show(const std::string& key, zdf_journal_entry_fn entryFn, zdf_journal_step_fn stepFn,
                       void* context) = 0;
};

// The store at location: a PostgreSQL connection string or URI, or else the
// path of an SQLite file.  Null with *message set when it cannot serve.
std::unique_ptr<Store> OpenStore(const std::string& location, std::string* message);

// Microseconds since 1970 by the system's real-time clock.
std::int64_t NowMicroseconds();

}  // namespace journal
}  // namespace zdf

#endif
