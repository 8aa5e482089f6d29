// The frame trace's line: escaped text and hex of the same bytes.
#include <gtest/gtest.h>

#include "trace_format.h"

namespace dfcli {
namespace {

// Checks the two renderings of a block of bytes, EscapeBytes and HexBytes, on their own and then
// joined by TraceLine with name, time, direction and length.
TEST(TraceFormat, AFrameAsTextAndHex) {
  const std::string frame = "\x1BP0$e8E\x1B\\";
  const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
  EXPECT_EQ(EscapeBytes(bytes, frame.size()), "\\eP0$e8E\\e\\\\");
  EXPECT_EQ(HexBytes(bytes, frame.size()), "1B 50 30 24 65 38 45 1B 5C");
  // The time is in microseconds; only its fraction, .123456, is compared below, not the clock time
  // before it.
  std::string line = TraceLine("COM1", ZDF_TRACE_WRITTEN, 1766398800123456LL, bytes, frame.size());
  EXPECT_EQ(line.rfind("trace COM1 ", 0), 0u) << line;
  EXPECT_NE(line.find(".123456 write 9 \"\\eP0$e8E\\e\\\\\" 1B 50 30 24 65 38 45 1B 5C"), std::string::npos) << line;
}

TEST(TraceFormat, EveryOtherByteEscaped) {
  const unsigned char bytes[] = {'"', '\r', '\n', '\t', 0x05, 0x00, 0xB9, 0x7F, 'a'};
  // An escape has exactly two hex digits, so the final a is the next byte.
  EXPECT_EQ(EscapeBytes(bytes, sizeof bytes), "\\\"\\r\\n\\t\\x05\\x00\\xB9\\x7Fa");
  std::string line = TraceLine("h:1", ZDF_TRACE_READ, 0, bytes, 1);
  EXPECT_NE(line.find(" read 1 \"\\\"\" 22"), std::string::npos) << line;
}

}  // namespace
}  // namespace dfcli
