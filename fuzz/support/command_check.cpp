/*
 * Draws a command, a write-failure choice and the call's arguments from one fuzz input, in that
 * order, then judges the return value against the blocks left on the shared memory line, aborting
 * at the first mismatch.
 */
#include "support/command_check.h"

#include <string>

#include "support/check.h"
#include "support/legacy_link.h"
#include "support/memory_line.h"

namespace zdf_fuzz {

void RunOneCommand(const std::vector<Command>& commands, const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  // commands must not be empty: Pick draws an index from 0 to size - 1.
  const Command& command = commands[args.Pick(commands.size())];
  // One input in sixteen finds the line failing its writes, or tearing them.
  const bool writeFails = args.Input().ConsumeIntegralInRange<int>(0, 15) == 0;
  if (writeFails) Line().FailWritesFrom(0, args.Flag());

  const int result = command.call(args);
  const std::vector<std::string>& blocks = Line().Blocks();
  FUZZ_CHECK(result == 0 || result == 1, "%s returned %d", command.name, result);
  FUZZ_CHECK(args.TextsIntact(), "%s changed a text it was given", command.name);
  if (writeFails) {
    FUZZ_CHECK(result == 0, "%s returned 1 although its write failed", command.name);
    // One block is allowed because a torn write may leave its part on the line.
    FUZZ_CHECK(blocks.size() <= 1, "%s wrote %zu blocks", command.name, blocks.size());
    return;
  }
  if (result == 0) {
    // The macro evaluates its message arguments only on failure, so blocks[0] is not touched when
    // the list is empty.
    FUZZ_CHECK(blocks.empty(), "%s refused its arguments but wrote %s", command.name, Shown(blocks[0]).c_str());
    return;
  }
  FUZZ_CHECK(blocks.size() == 1, "%s wrote %zu blocks", command.name, blocks.size());
  const std::string& frame = blocks[0];
  std::string payload;
  const std::string fault = FrameFault(frame, command.sum, &payload);
  FUZZ_CHECK(fault.empty(), "%s wrote %s: %s", command.name, Shown(frame).c_str(), fault.c_str());
  FUZZ_CHECK(frame.size() <= command.longestFrame, "%s wrote a frame of %zu bytes, more than its %zu",
             command.name, frame.size(), command.longestFrame);
}

}  // namespace zdf_fuzz
