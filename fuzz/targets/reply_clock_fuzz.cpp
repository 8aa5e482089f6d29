// DfSendCk on any reply, and on every well-formed clock reply, which must be
// decoded exactly: five numbers of any width, the year with its century.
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

// The exact bytes expected on the line. The query carries no check sum.
const std::string kQuery = "\x1BP#c\x1B\\";

// A field with or without a leading zero.
std::string Field(Args& args, unsigned max, unsigned* value) {
  *value = args.Input().ConsumeIntegralInRange<unsigned>(0, max);
  std::string text = std::to_string(*value);
  // Only a one-digit value can get a zero in front, so 5 is sent as 5 or 05.
  if (text.size() == 1 && args.Flag()) text = "0" + text;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  const bool wellFormed = args.Flag();
  // A failing write is tried only without a well-formed reply, since such a reply must always be
  // decoded. It happens for one byte value in 256, and also when the input has run out.
  const bool writeFails = !wellFormed && args.Input().ConsumeIntegral<std::uint8_t>() == 0;
  unsigned expected[5] = {0, 0, 0, 0, 0};
  std::string reply;
  if (wellFormed) {
    reply = "\x1BP1#c";
    // Only upper limits are given and fields start at 0, so month 0 and day 0 are sent too and
    // must come back unchanged. The decoding is tested here, not the calendar.
    const unsigned limits[5] = {99, 12, 31, 23, 59};
    for (int i = 0; i < 5; ++i) reply += Field(args, limits[i], &expected[i]) + ";";
    reply += "\x1B\\";
    // Done after the reply is built, which carries two digits: 24 is expected as 2024 and 73 as
    // 1973.
    expected[0] += expected[0] < 50 ? 2000 : 1900;
  } else {
    reply = args.Input().ConsumeRemainingBytesAsString();
  }
  Line().AnswerWrite(0, reply);
  if (writeFails) Line().FailWritesFrom(0, args.Flag());

  // Each output has its own guarded place, so a write next to any of them is noticed. The filling
  // 0xBEEF lies outside what a well-formed reply can give.
  Guarded<unsigned short> fields[6] = {Guarded<unsigned short>(1, 0xBEEF), Guarded<unsigned short>(1, 0xBEEF),
                                       Guarded<unsigned short>(1, 0xBEEF), Guarded<unsigned short>(1, 0xBEEF),
                                       Guarded<unsigned short>(1, 0xBEEF), Guarded<unsigned short>(1, 0xBEEF)};
  int result = DfSendCk(fields[0].get(), fields[1].get(), fields[2].get(), fields[3].get(), fields[4].get(),
                        fields[5].get());
  for (auto& f : fields) f.CheckGuards("DfSendCk output");
  FUZZ_CHECK(result == 0 || result == 1, "DfSendCk returned %d", result);
  // The query must be tried exactly once, even when the write fails.
  FUZZ_CHECK(Line().Blocks().size() == 1, "DfSendCk wrote %zu blocks", Line().Blocks().size());
  if (!writeFails) FUZZ_CHECK(Line().Blocks()[0] == kQuery, "the clock query went out as %s", Shown(Line().Blocks()[0]).c_str());
  if (writeFails) FUZZ_CHECK(result == 0, "a failed write still gave a clock");
  // Checked for raw replies too, as long as the call reports success.
  if (result == 1) FUZZ_CHECK(fields[5][0] == 0, "the second is %u, the reply has none", fields[5][0]);
  if (wellFormed) {
    FUZZ_CHECK(result == 1, "a well-formed reply %s was refused", Shown(reply).c_str());
    for (int i = 0; i < 5; ++i) {
      FUZZ_CHECK(fields[i][0] == expected[i], "field %d of %s read as %u, not %u", i, Shown(reply).c_str(),
                 fields[i][0], expected[i]);
    }
  }
  return 0;
}
