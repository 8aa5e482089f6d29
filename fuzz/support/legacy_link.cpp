#include "support/legacy_link.h"

#include "legacy/default_printer.h"
#include "support/check.h"
#include "support/memory_line.h"
#include "zorbikdf.h"

namespace zdf_fuzz {

const char kStatusReply[] = "\x1BP1#sX1;0;0;0;0;0;0;0;1/23.00/8.00/5.00/0.00/0/0/0/0/0/0.00/ABC12345678AF\x1B\\";

namespace {

void Open() {
  Line().Reset();
  // The opening writes CAN, the cancel frame and the status query, which is
  // answered.
  Line().AnswerWrite(2, kStatusReply);
  FUZZ_CHECK(DfConnect(1) == 1, "the memory line did not open: %s", zdf::ThePrinter().Errors().Text());
}

}  // namespace

void BeginLegacyInput() {
  static bool opened = false;
  if (!opened) {
    Open();
    opened = true;
  }
  Line().Reset();
  // What the link read ahead of the last input is unread input as well.
  DfClearInBuff();
  zdf::ThePrinter().Errors() = zdf::ErrorState{};
}

std::uint32_t LegacyErrorFlags() { return zdf::ThePrinter().Errors().Flags(); }

std::string LegacyLastError() { return zdf::ThePrinter().Errors().Text(); }

}  // namespace zdf_fuzz
