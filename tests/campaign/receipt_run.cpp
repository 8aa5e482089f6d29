/*
 * Plays a receipt through the legacy functions one step at a time and records what each step did
 * to the link. A CampaignConfig must exist and have written its file before the first step
 * connects; then each Step from ReceiptSteps goes through RunStep, which returns a Call. LinkHeld
 * and BoundMs give the measures for judging that Call. The steps work on one printer object shared
 * by the process, whose fault and error state RunStep resets before each call.
 */
#include "receipt_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "link/trace.h"
#include "zorbikdf.h"

namespace zdf_campaign {
namespace {

// Trace callback; context is the string that collects the bytes, here the written field of the
// Call being run. Bytes read from the printer are left out.
void Written(void* context, zdf::TraceDirection direction, std::int64_t, const std::uint8_t* bytes,
             std::size_t count) {
  if (direction == zdf::TraceDirection::kWritten) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
  }
}

}  // namespace

// A query's result is the answer itself, so only the fault counts there, while opening and
// commands must also return 1. Closing counts as held whatever it returned.
bool Call::LinkHeld() const {
  switch (kind) {
    case StepKind::kOpen:
    case StepKind::kCommand:
      return result == 1 && fault == zdf::LinkFaultKind::kNone;
    case StepKind::kQuery:
      return fault == zdf::LinkFaultKind::kNone;
    case StepKind::kClose:
      return true;
  }
  return false;
}

// snprintf cuts the head to its buffer; text and written can be of any length, so they are
// appended outside it.
std::string Call::Describe() const {
  char head[160];
  std::snprintf(head, sizeof head, "%s -> %d in %lld ms, fault %s (%ld), text \"", name.c_str(), result, ms,
                FaultName(fault), systemError);
  return head + zdf_test::Shown(text) + "\", wrote " + zdf_test::Shown(written);
}

const char* FaultName(zdf::LinkFaultKind kind) {
  using K = zdf::LinkFaultKind;
  switch (kind) {
    case K::kNone: return "none";
    case K::kBadSettings: return "bad settings";
    case K::kOpen: return "open";
    case K::kConfigure: return "configure";
    case K::kNotOpen: return "not open";
    case K::kWrite: return "write";
    case K::kWriteTimeout: return "write time-out";
    case K::kRead: return "read";
    case K::kReadTimeout: return "read time-out";
    case K::kUnknownHost: return "unknown host";
    case K::kConnectRefused: return "connect refused";
    case K::kConnect: return "connect";
    case K::kConnectTimeout: return "connect time-out";
    case K::kConnectionClosed: return "connection closed";
  }
  return "?";
}

// The amounts agree with each other: 2 at 350 make 700, and 700 + 250 gives the 950 passed to the
// closing. On a pty the short read time-out is set only after DfConnect succeeds, since UseDevice
// writes none to the file.
std::vector<Step> ReceiptSteps(bool pty) {
  return {
      {"DfConnect", StepKind::kOpen,
       [pty] {
         int result = DfConnect(kComPort);
         if (pty && result == 1) DfSetRTimeouts(kReadTimeoutMs, 0);
         return result;
       }},
      {"DfTrsHdr", StepKind::kCommand, [] { return DfTrsHdr(0, 0, "", "", ""); }},
      {"DfTrsLnSmp BREAD", StepKind::kCommand, [] { return DfTrsLnSmp(1, "BREAD", "2", 'A', 350, 700); }},
      {"DfTrsLnSmp MILK", StepKind::kCommand, [] { return DfTrsLnSmp(2, "MILK", "1", 'B', 250, 250); }},
      {"DfTrsExitOkStd", StepKind::kCommand, [] { return DfTrsExitOkStd(1, "KASA1", 1000, 950); }},
      {"DfLastCmdOk", StepKind::kQuery, [] { return DfLastCmdOk(); }},
      {"DfFStRqDecode", StepKind::kQuery,
       [] {
         // Room for the decoded fields, which are thrown away; the step keeps only the return
         // value.
         unsigned char bytes[9];
         int amounts1[7], counter, amounts2[8], last;
         char finalText[12];
         return DfFStRqDecode(&bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6],
                              &bytes[7], &bytes[8], amounts1, &counter, amounts2, &last, finalText);
       }},
      {"DfErNRq", StepKind::kQuery, [] { return DfErNRq(); }},
      {"DfDisconnect", StepKind::kClose, [] { return DfDisconnect(); }},
  };
}

// mkdtemp fills in the X's in place, so the pattern has to be a writable array. The file itself
// appears only with UseTcp or UseDevice.
CampaignConfig::CampaignConfig() {
  char pattern[] = "/tmp/zdfcampaign.XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  path_ = dir_ + "/ZORBIKDF.INI";
  setenv("ZORBIKDF_INI", path_.c_str(), 1);
}

// The file goes first, as rmdir removes only an empty directory. The variable is unset, not put
// back to an earlier value.
CampaignConfig::~CampaignConfig() {
  unsetenv("ZORBIKDF_INI");
  unlink(path_.c_str());
  rmdir(dir_.c_str());
}

// The stream is a temporary and closes at the end of the statement, so the file is complete on
// return. Truncating lets a later call replace the earlier settings.
void CampaignConfig::UseTcp(int port) const {
  std::ofstream(path_, std::ios::trunc) << "[COM" << kComPort << "]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort="
                                        << port << "\nRemRdTimeout=" << kReadTimeoutMs
                                        << "\nRemWrTimeout=" << kWriteTimeoutMs << "\n";
}

void CampaignConfig::UseDevice(const std::string& path) const {
  std::ofstream(path_, std::ios::trunc) << "[COM" << kComPort << "]\nDevice=" << path << "\n";
}

Call RunStep(const Step& step, FaultyLine* line) {
  Call call;
  call.name = step.name;
  call.kind = step.kind;
  zdf::Link& link = zdf::ThePrinter().GetLink();
  // Each call's own failure: the sticky state would keep an earlier one.
  link.ClearFault();
  zdf::ThePrinter().Errors() = zdf::ErrorState{};
  link.SetTrace(Written, &call.written);
  const auto start = std::chrono::steady_clock::now();
  call.result = step.call();
  call.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // The trace points into the local call, so it must be removed before that goes away.
  link.SetTrace(nullptr, nullptr);
  call.fault = link.Fault().kind;
  call.systemError = link.Fault().systemError;
  call.text = zdf::ThePrinter().Errors().Text();
  if (line != nullptr) {
    // Lets the line take in this call's bytes, so that a cut they cause is noted here and not on
    // the next step. The time was measured above and does not include this wait. With no line,
    // cutBy and connection keep their defaults.
    line->WaitQuiet(4);
    call.cutBy = line->CutDone();
    call.connection = line->Connections();
  }
  return call;
}

long long BoundMs(StepKind kind, bool pty) {
  // The scheduling of a machine busy with other tests, on top of the waits;
  // a wait without its own bound would take the system's, minutes long.
  constexpr long long kSlack = 1000;
  if (pty) {
    // The opening reads its status reply with the port's own read time-out
    // (5 s constant and 4 ms per byte) before the short one is set.
    return kind == StepKind::kOpen ? 5000 + 4 + 2 * kWriteTimeoutMs + kSlack
                                   : 2 * kReadTimeoutMs + kWriteTimeoutMs + kSlack;
  }
  // A write may reconnect (one connect) and wait twice for the server to take
  // data; a read waits once for a byte that does not come.  The opening
  // writes three times.
  const long long write = 3LL * kWriteTimeoutMs;
  // Here a write may take 900 ms, which gives 300 + 2700 + 300 + 1000 = 4300 ms for the opening
  // and 2200 ms for the others.
  return kind == StepKind::kOpen ? kWriteTimeoutMs + 3 * write + kReadTimeoutMs + kSlack
                                 : write + kReadTimeoutMs + kSlack;
}

}  // namespace zdf_campaign
