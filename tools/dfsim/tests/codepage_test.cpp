// The hand-written Windows-1250 table against the system's converter.
#include "codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace dfsim {
namespace {

// Compares ToUtf8 with iconv one byte at a time, so a wrong table entry is reported with its own
// hex code.
TEST(Codepage, Windows1250MatchesTheSystemConverter) {
  iconv_t converter = iconv_open("UTF-8", "CP1250");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    // 0x7F is left out because ToUtf8 turns it into the replacement character, as the next test
    // expects, while iconv passes it through.
    if (byte == 0x7F) continue;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    // Null buffers put the converter back into its initial state, so a failed byte cannot affect
    // the next one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    bool defined = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
    // A byte iconv rejects must come out as U+FFFD, which is EF BF BD in UTF-8.
    std::string expected = defined ? std::string(out, sizeof out - outLeft) : "\xEF\xBF\xBD";
    EXPECT_EQ(ToUtf8(std::string(1, static_cast<char>(byte)), Codepage::kWindows1250), expected) << std::hex << byte;
  }
  iconv_close(converter);
}

TEST(Codepage, ControlBytesStayVisible) {
  EXPECT_EQ(ToUtf8(std::string("A\x01\x7F", 3), Codepage::kWindows1250), "A\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("\xB0", Codepage::kMazovia), "\xEF\xBF\xBD");  // not a Polish letter in Mazovia
}

}  // namespace
}  // namespace dfsim
