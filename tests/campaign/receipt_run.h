// A whole receipt through the legacy face, call by call, with what each call
// did: its result, how long it took, the link's fault and text afterwards,
// and the bytes it wrote as far as they went out.
#ifndef ZORBIKDF_TESTS_CAMPAIGN_RECEIPT_RUN_H
#define ZORBIKDF_TESTS_CAMPAIGN_RECEIPT_RUN_H

#include <functional>
#include <string>
#include <vector>

#include "faulty_line.h"
#include "link/link_fault.h"

namespace zdf_campaign {

// The link's time-outs for the whole campaign, in ms.
constexpr int kReadTimeoutMs = 300;
constexpr int kWriteTimeoutMs = 300;
constexpr int kComPort = 1;

enum class StepKind {
  kOpen,     // DfConnect: 1 when the link opened and the printer answered
  kCommand,  // a command: 1 when its frame was written
  kQuery,    // reads a reply: the link's fault tells whether the link held
  kClose,
};

struct Step {
  const char* name;
  StepKind kind;
  std::function<int()> call;
};

struct Call {
  std::string name;
  StepKind kind;
  int result = 0;
  long long ms = 0;
  zdf::LinkFaultKind fault = zdf::LinkFaultKind::kNone;
  long systemError = 0;
  std::string text;
  std::string written;
  bool cutBy = false;  // the line had ended the link by the end of this call
  int connection = 0;  // the server's connections so far (TCP): the one the call used
  // The link did what the call asked of it.
  bool LinkHeld() const;
  std::string Describe() const;
};

// Connect, header, two items, the closing, the verdict, the fiscal status,
// the error number, disconnect.  pty: the serial read time-out is set short
// right after the opening.
std::vector<Step> ReceiptSteps(bool pty);

// Writes the configuration that makes COM1 the line's front and points
// ZORBIKDF_INI at it.
class CampaignConfig {
 public:
  CampaignConfig();
  ~CampaignConfig();
  void UseTcp(int port) const;
  void UseDevice(const std::string& path) const;

 private:
  std::string dir_;
  std::string path_;
};

// Runs one step, timed, with the link's fault cleared before it.
Call RunStep(const Step& step, FaultyLine* line);

// The longest a call of this kind may take with the campaign's time-outs.
long long BoundMs(StepKind kind, bool pty);

const char* FaultName(zdf::LinkFaultKind kind);

}  // namespace zdf_campaign

#endif
