// The common verdict on a command builder: called with fuzzed arguments over
// the memory line, a command returns 1 with exactly one block written, a
// whole frame whose check sum matches its payload and that stays within the
// longest frame the command may send; or 0 with nothing written.  A line that
// fails its writes makes every command return 0.  No text argument is changed.
#ifndef ZORBIKDF_FUZZ_COMMAND_CHECK_H
#define ZORBIKDF_FUZZ_COMMAND_CHECK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/args.h"
#include "support/frame_check.h"

namespace zdf_fuzz {

// The longest payload a command framed by SendCommand carries.
constexpr std::size_t kLongestPayload = 256;
// ESC 'P', that payload, two check-sum digits, ESC '\'.
constexpr std::size_t kLongestStandardFrame = kLongestPayload + 6;

struct Command {
  const char* name;
  SumForm sum;
  std::size_t longestFrame;
  std::function<int(Args&)> call;
};

// Runs the command the input picks from commands and checks it.
void RunOneCommand(const std::vector<Command>& commands, const std::uint8_t* data, std::size_t size);

}  // namespace zdf_fuzz

#endif
