// The receiver's split of the byte stream into control bytes and frames.
#include "frame_reader.h"

#include <gtest/gtest.h>

#include "dfsim_process.h"

namespace dfsim {
namespace {

// Renders the events as text, each followed by a space. Bytes that cause no event leave no trace,
// so dropped noise shows as something missing from the result. Each call starts with a fresh
// reader.
std::string Events(const std::string& bytes) {
  FrameReader reader;
  std::string out;
  for (char c : bytes) {
    ReaderEvent e = reader.Feed(static_cast<std::uint8_t>(c));
    if (e.kind == ReaderEvent::kControl)
      out += "C" + dfsim_test::Hex(std::string(1, static_cast<char>(e.control))) + " ";
    if (e.kind == ReaderEvent::kFrame) out += "F(" + dfsim_test::Hex(e.body) + ") ";
    if (e.kind == ReaderEvent::kOverflow) out += "OVERFLOW ";
  }
  return out;
}

// In the "a<05>b" case the literal is split because \x05b would be read as a single hex escape.
// The two length cases sit on either side of the limit: kMaxFrameBody bytes pass, one more gives a
// single OVERFLOW, and the ENQ after the closing pair is a control byte again.
TEST(FrameReader, SplitsTheStream) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string events;
  } cases[] = {
      {"control bytes between frames", "\x05\x07\x10\x18", "C<05> C<07> C<10> C<18> "},
      {"a frame", "\x1BP0$h80\x1B\\", "F(0$h80) "},
      {"noise before a frame is dropped", "xyz\x1B\x1BP1\x1B\\", "F(1) "},
      {"control bytes inside a frame are data",
       "\x1BPa\x05"
       "b\x1B\\",
       "F(a<05>b) "},
      {"an ESC before the closing pair is data", "\x1BPab\x1B\x1B\\", "F(ab<1B>) "},
      {"a new frame drops the unfinished one", "\x1BPab\x1BPcd\x1B\\", "F(cd) "},
      {"CAN drops a half-received frame", "\x1BPab\x18\x05\x1BPx\x1B\\", "C<18> C<05> F(x) "},
      {"a backslash alone does not close", "\x1BP\\a\x1B\\", "F(<5C>a) "},
      {"an over-long frame is refused once, whole", "\x1BP" + std::string(kMaxFrameBody + 1, 'A') + "\x1B\\\x05",
       "OVERFLOW C<05> "},
      {"the longest frame still fits", "\x1BP" + std::string(kMaxFrameBody, 'A') + "\x1B\\",
       "F(" + std::string(kMaxFrameBody, 'A') + ") "},
  };
  for (const Case& c : cases) {
    // The case's description is printed on failure, since the loop shares one line.
    EXPECT_EQ(Events(c.bytes), c.events) << c.what;
  }
}

}  // namespace
}  // namespace dfsim
