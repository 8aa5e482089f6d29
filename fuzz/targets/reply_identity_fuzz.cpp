// DfIdRq on any reply, and on every well-formed identity reply, whose two
// texts must come back exactly.  Both texts stay within their 124 bytes.
#include <cstdint>
#include <cstring>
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

// Scripts an identity reply, raw or built from two known texts, and checks what DfIdRq leaves in
// two guarded buffers. The guards are checked before the contents are read. A failed write is
// judged first and returns early; otherwise the query, the terminators and, for a built reply that
// fits the read limit, both texts are compared.
const std::string kQuery = "\x1BP#v\x1B\\";
constexpr std::size_t kTextBuffer = 124;
// Fills both buffers beforehand, so that a second text DfIdRq never wrote can be recognised by its
// first byte.
constexpr char kUntouched = 0x55;
// The reply's stored bytes end at the read limit: 129 of them.
constexpr std::size_t kStoredReply = 129;

// A text without the bytes in banned.
std::string TextWithout(Args& args, std::size_t max, const std::string& banned) {
  std::string text = args.Input().ConsumeRandomLengthString(max);
  for (char& c : text) {
    if (banned.find(c) != std::string::npos) c = 'a';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  const bool wellFormed = args.Flag();
  const bool writeFails = !wellFormed && args.Input().ConsumeIntegral<std::uint8_t>() == 0;
  std::string text1, text2, reply;
  if (wellFormed) {
    // The first slash splits the texts, so only the first text must avoid it: "a" and "b/c" still
    // come back as sent. ESC would begin the terminator and a zero byte would end the C string.
    // The explicit lengths keep that zero byte in the banned set.
    text1 = TextWithout(args, 123, std::string("/\x1B\0", 3));
    text2 = TextWithout(args, 123, std::string("\x1B\0", 2));
    reply = "\x1BP1#v" + text1 + "/" + text2 + "\x1B\\";
  } else {
    reply = args.Input().ConsumeRemainingBytesAsString();
  }
  Line().AnswerWrite(0, reply);
  if (writeFails) Line().FailWritesFrom(0, args.Flag());

  Guarded<char> out1(kTextBuffer, kUntouched);
  Guarded<char> out2(kTextBuffer, kUntouched);
  int result = DfIdRq(out1.get(), out2.get());
  out1.CheckGuards("DfIdRq first text");
  out2.CheckGuards("DfIdRq second text");
  FUZZ_CHECK(result == 0 || result == 1, "DfIdRq returned %d", result);
  FUZZ_CHECK(Line().Blocks().size() == 1, "DfIdRq wrote %zu blocks", Line().Blocks().size());
  FUZZ_CHECK(::strnlen(out1.get(), kTextBuffer) < kTextBuffer, "the first text is not terminated in 124 bytes");
  if (writeFails) {
    // A failed write is reported through the first text, "-2.0", and the second buffer must stay
    // as it was.
    FUZZ_CHECK(result == 0 && std::string(out1.get()) == "-2.0" && out2[0] == kUntouched,
               "a failed write gave %d, \"%s\"", result, out1.get());
    return 0;
  }
  FUZZ_CHECK(Line().Blocks()[0] == kQuery, "the identity query went out as %s", Shown(Line().Blocks()[0]).c_str());
  // With "-3.0" in the first text and the second untouched, the second buffer holds only filler
  // and has no terminator to look for. "-3.0" alone is not enough to skip the check, since a reply
  // can carry it as its real text.
  if (std::string(out1.get()) != "-3.0" || out2[0] != kUntouched) {
    FUZZ_CHECK(::strnlen(out2.get(), kTextBuffer) < kTextBuffer, "the second text is not terminated in 124 bytes");
  }
  // The framing takes 8 bytes, so texts of up to 121 bytes together are compared: 60 and 61 make
  // 129, while 60 and 62 make 130 and are exempt.
  if (wellFormed && reply.size() <= kStoredReply) {
    FUZZ_CHECK(result == 1, "a well-formed reply %s was refused", Shown(reply).c_str());
    FUZZ_CHECK(text1 == out1.get() && text2 == out2.get(), "%s read as \"%s\" and \"%s\"", Shown(reply).c_str(),
               Shown(out1.get()).c_str(), Shown(out2.get()).c_str());
  }
  return 0;
}
