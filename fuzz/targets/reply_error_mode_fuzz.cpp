// DfSErMExt and DfSErSts on any reply, and on every well-formed
// error-handling-mode reply, whose mode and two characters must come back
// exactly.  Modes 0 and 1 read nothing.
#include <cstdint>
#include <string>

#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/guarded.h"
#include "support/legacy_link.h"
#include "support/memory_line.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

namespace {

// A filling that shows when an output character has not been written.
constexpr unsigned char kUntouched = 'q';
// The exact read-back is asked only of replies up to this many bytes. The longest one built here
// has 19: 2 to open, 10 digits, 3 fixed characters, the 2 status characters and 2 to close.
constexpr std::size_t kStoredReply = 65;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  const bool send = args.Flag();
  const unsigned char mode = args.Byte();
  const bool wellFormed = args.Flag();
  std::uint32_t number = 0;
  unsigned char c1 = 0, c2 = 0;
  std::string reply;
  if (wellFormed) {
    number = args.Input().ConsumeIntegralInRange<std::uint32_t>(0, 2147483647u);
    // Zero is left out, as it is the value the outputs get when no reply is read.
    c1 = static_cast<unsigned char>(args.Input().ConsumeIntegralInRange<int>(1, 255));
    c2 = static_cast<unsigned char>(args.Input().ConsumeIntegralInRange<int>(1, 255));
    reply = "\x1BP" + std::to_string(number) + "#eZ" + static_cast<char>(c1) + static_cast<char>(c2) + "\x1B\\";
  } else {
    reply = args.Input().ConsumeRemainingBytesAsString();
  }

  // The first argument goes both ways: it holds the mode to send and afterwards the mode that was
  // read.
  Guarded<unsigned char> first(1, mode), char1(1, kUntouched), char2(1, kUntouched);
  int result;
  if (send) {
    Line().AnswerWrite(0, reply);
    result = DfSErMExt(first.get(), char1.get(), char2.get());
    FUZZ_CHECK(Line().Blocks().size() == 1, "DfSErMExt wrote %zu blocks", Line().Blocks().size());
    std::string payload;
    std::string fault = FrameFault(Line().Blocks()[0], SumForm::kStandard, &payload);
    // The mode goes out in decimal, so mode 7 gives the payload 7#e.
    FUZZ_CHECK(fault.empty() && payload == std::to_string(mode) + "#e", "mode %u went out as %s: %s", mode,
               Shown(Line().Blocks()[0]).c_str(), fault.c_str());
  } else {
    // Unasked: the frame is already on the line, as after a mode-2 command.
    Line().Offer(reply);
    result = DfSErSts(first.get(), char1.get(), char2.get());
    FUZZ_CHECK(Line().Blocks().empty(), "DfSErSts wrote something");
  }
  first.CheckGuards("mode");
  char1.CheckGuards("status character 1");
  char2.CheckGuards("status character 2");
  FUZZ_CHECK(result == 0 || result == 1, "returned %d", result);
  // These modes succeed at once: the mode becomes 255, both characters 0, and every byte of the
  // reply stays on the line.
  if (send && mode < 2) {
    FUZZ_CHECK(result == 1 && first[0] == 255 && char1[0] == 0 && char2[0] == 0 && Line().Unread() == reply.size(),
               "mode %u read a reply or kept its outputs", mode);
    return 0;
  }
  if (wellFormed && reply.size() <= kStoredReply) {
    // The mode comes back in a single byte, so only the low eight bits of the number survive: 300
    // is read as 44.
    FUZZ_CHECK(result == 1 && first[0] == static_cast<unsigned char>(number) && char1[0] == c1 && char2[0] == c2,
               "%s read as %d: %u %u %u", Shown(reply).c_str(), result, first[0], char1[0], char2[0]);
  }
  return 0;
}
