// DfErNRq on any reply, and on every well-formed error-number reply, whose
// number must come back exactly; 0xFF on any failure.
#include <cstdint>
#include <string>

#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/legacy_link.h"
#include "support/memory_line.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

// Scripts one reply for the line's first write, calls DfErNRq and judges the number it returns. A
// flag from the input picks either a reply framed here around a known byte or the raw bytes left
// over, and only the raw case can also have its write fail. The answer and the failure are both
// set for write 0, so they must be in place before the call.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  const bool wellFormed = args.Flag();
  const bool writeFails = !wellFormed && args.Input().ConsumeIntegral<std::uint8_t>() == 0;
  unsigned expected = args.Byte();
  std::string reply;
  if (wellFormed) {
    reply = "\x1BP1#n" + std::to_string(expected) + "\x1B\\";
  } else {
    reply = args.Input().ConsumeRemainingBytesAsString();
  }
  Line().AnswerWrite(0, reply);
  if (writeFails) Line().FailWritesFrom(0, args.Flag());

  int number = DfErNRq();
  FUZZ_CHECK(number >= 0 && number <= 0xFF, "DfErNRq returned %d", number);
  FUZZ_CHECK(Line().Blocks().size() == 1, "DfErNRq wrote %zu blocks", Line().Blocks().size());
  if (writeFails) {
    // The number 0xFF is also what a genuine reply of 255 gives, so a failed write has to show in
    // the flags too: both bits of 0x60, not just one.
    FUZZ_CHECK(number == 0xFF && (LegacyErrorFlags() & 0x60) == 0x60, "a failed write gave %d, flags %x", number,
               LegacyErrorFlags());
    return 0;
  }
  FUZZ_CHECK(Line().Blocks()[0] == "\x1BP0#n\x1B\\", "the query went out as %s", Shown(Line().Blocks()[0]).c_str());
  if (wellFormed) FUZZ_CHECK(number == static_cast<int>(expected), "%s read as %d", Shown(reply).c_str(), number);
  return 0;
}
