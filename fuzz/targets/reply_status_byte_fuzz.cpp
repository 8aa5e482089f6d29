// The single status bytes: ENQ's answer as DfENQ, DfLastCmdOk and DfDLE read
// it, for every byte and for none.  Only the first byte of an answer counts.
#include <cstdint>
#include <string>

#include "support/args.h"
#include "support/check.h"
#include "support/legacy_link.h"
#include "support/memory_line.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

// Picks one of three calls, scripts an arbitrary answer to its request and works out the expected
// result from the answer's first byte alone. A failed write and an empty answer both count as no
// answer. Each call must write exactly one block, and its content is compared only when the write
// succeeded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  const std::size_t call = args.Pick(3);
  const bool writeFails = args.Input().ConsumeIntegral<std::uint8_t>() == 0;
  const std::string answer = args.Input().ConsumeRemainingBytesAsString();
  Line().AnswerWrite(0, answer);
  if (writeFails) Line().FailWritesFrom(0, false);
  const bool answered = !writeFails && !answer.empty();
  const unsigned byte = answered ? static_cast<unsigned char>(answer[0]) : 0;
  const std::string request = call == 2 ? "\x10" : "\x05";

  int result = 0;
  int expected = 0;
  if (call == 0) {
    result = DfENQ();
    // A high nibble of 6 marks a status, and only its low nibble is returned: 0x65 gives 5, but
    // 0x45 comes back whole as 0x45. No answer gives 0xFF, the same as an answered 0xFF.
    expected = !answered ? 0xFF : ((byte & 0xF0) == 0x60 ? static_cast<int>(byte & 0x0F) : static_cast<int>(byte));
  } else if (call == 1) {
    result = DfLastCmdOk();
    // Bit 0x04 decides: 0x64 gives 1 and 0x61 gives 0. Silence also gives 0, so flag 0x100 is
    // demanded only when a byte did arrive.
    expected = answered && (byte & 0x04) != 0 ? 1 : 0;
    if (answered && expected == 0) {
      FUZZ_CHECK((LegacyErrorFlags() & 0x100) != 0, "a refused command left no 0x100");
    }
  } else {
    result = DfDLE();
    expected = answered ? static_cast<int>(byte) : 0xFF;
    if (writeFails) FUZZ_CHECK((LegacyErrorFlags() & 0x200) != 0, "a failed DLE left no 0x200");
  }
  FUZZ_CHECK(result == expected, "call %zu on %s answer 0x%02X gave %d, not %d", call,
             answered ? "an" : "no", byte, result, expected);
  FUZZ_CHECK(Line().Blocks().size() == 1 && (writeFails || Line().Blocks()[0] == request),
             "call %zu wrote %zu blocks", call, Line().Blocks().size());
  return 0;
}
