// DfFStRqDecode and DfFStRq on any reply, and on every well-formed fiscal
// status, which must be decoded exactly: nine status numbers, 1 to 7 entries
// per list, amounts in any of the renderings the printer uses, and the final
// text.  No output is written past the sizes the header documents.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/guarded.h"
#include "support/legacy_link.h"
#include "support/memory_line.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

namespace {

// Builds a status reply from the fuzz input, scripts it as the answer to the first write, and runs
// either DfFStRqDecode or DfFStRq on it. While writing the reply, WellFormed records in Expected
// what a decoder must report, and Decode compares the outputs with that record. Raw replies leave
// Expected zeroed, and only the bounds, ranges and terminators are checked for them. Both paths
// end with the same check, that exactly one block, this query, was written.
const std::string kQuery = "\x1BP0#s\x1B\\";
constexpr unsigned char kUntouched = 0xEE;
// The most reply bytes DfFStRq may store; kRawBuffer adds one for the terminator.
constexpr std::size_t kStoredReply = 257;
constexpr std::size_t kRawBuffer = 258;

// An amount in hundredths as the printer may write it: "7", "3.5", "3.50",
// "-0.05", or with a third decimal below 5, which rounds away.
std::string AmountText(Args& args, std::int32_t value) {
  // Widened to 64 bits before taking the magnitude, because the lowest 32-bit value has no
  // positive counterpart in 32 bits.
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  int cents = static_cast<int>(magnitude % 100);
  // A short form is used only when it loses nothing, otherwise the case falls out to the
  // two-decimal form below. With 350, case 0 gives "3.50" because the cents are not zero, case 1
  // gives "3.5", and case 2 gives "3.500" to "3.504"; with 700, case 0 gives "7".
  switch (args.Pick(4)) {
    case 0:
      if (cents == 0) return text;
      break;
    case 1:
      if (cents % 10 == 0) return text + "." + std::to_string(cents / 10);
      break;
    case 2:
      return text + "." + std::to_string(cents / 10) + std::to_string(cents % 10) +
             std::to_string(args.Input().ConsumeIntegralInRange<int>(0, 4));
    default:
      break;
  }
  return text + "." + std::to_string(cents / 10) + std::to_string(cents % 10);
}

std::string FinalPart(Args& args, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    char c = static_cast<char>(args.Byte());
    if (c == '\0' || c == '/' || c == '\\') c = 'F';
    text += c;
  }
  return text;
}

struct Expected {
  unsigned statuses[9];
  std::size_t entries;
  std::int32_t amounts1[7];
  std::int32_t counter;
  std::int32_t amounts2[8];
  std::int32_t lastAmount;
  std::string finalText;
};

std::string WellFormed(Args& args, Expected* e) {
  std::string reply = "\x1BP1#sX";
  for (int i = 0; i < 9; ++i) {
    e->statuses[i] = args.Byte();
    reply += (i > 0 ? ";" : "") + std::to_string(e->statuses[i]);
  }
  e->entries = args.Input().ConsumeIntegralInRange<std::size_t>(1, 7);
  reply += "/";
  for (std::size_t i = 0; i < e->entries; ++i) {
    e->amounts1[i] = args.Signed();
    reply += AmountText(args, e->amounts1[i]) + "/";
  }
  e->counter = args.Signed();
  reply += std::to_string(e->counter) + "/";
  // This list has one amount more than the first, hence <= here and room for 8 in amounts2: 7
  // entries give 7 amounts and then an eighth.
  for (std::size_t i = 0; i <= e->entries; ++i) {
    e->amounts2[i] = args.Signed();
    reply += AmountText(args, e->amounts2[i]) + "/";
  }
  e->lastAmount = args.Signed();
  reply += AmountText(args, e->lastAmount) + "/";
  std::string final = FinalPart(args, args.Input().ConsumeIntegralInRange<std::size_t>(10, 16));
  // At most 11 characters are expected back, and the extra byte added before the terminator is
  // never among them. A final part of 10 gives all 10 although 11 bytes precede the terminator;
  // one of 16 gives its first 11.
  e->finalText = final.substr(0, 11);
  return reply + final + FinalPart(args, 1) + "\x1B\\";
}

void Decode(const std::string& reply, bool wellFormed, const Expected& e) {
  // Each output gets a buffer of exactly its permitted size, so a write one element too far lands
  // in the guards. bytes[0] receives the list count, the other eight the status numbers.
  Guarded<unsigned char> bytes[9] = {
      Guarded<unsigned char>(1, kUntouched), Guarded<unsigned char>(1, kUntouched),
      Guarded<unsigned char>(1, kUntouched), Guarded<unsigned char>(1, kUntouched),
      Guarded<unsigned char>(1, kUntouched), Guarded<unsigned char>(1, kUntouched),
      Guarded<unsigned char>(1, kUntouched), Guarded<unsigned char>(1, kUntouched),
      Guarded<unsigned char>(1, kUntouched)};
  Guarded<int> amounts1(7, -77), counter(1, -77), amounts2(8, -77), lastAmount(1, -77);
  Guarded<char> finalText(12, 'u');
  int result = DfFStRqDecode(bytes[0].get(), bytes[1].get(), bytes[2].get(), bytes[3].get(), bytes[4].get(),
                             bytes[5].get(), bytes[6].get(), bytes[7].get(), bytes[8].get(), amounts1.get(),
                             counter.get(), amounts2.get(), lastAmount.get(), finalText.get());
  for (auto& b : bytes) b.CheckGuards("a status byte");
  amounts1.CheckGuards("amounts1");
  counter.CheckGuards("counter");
  amounts2.CheckGuards("amounts2");
  lastAmount.CheckGuards("lastAmount");
  finalText.CheckGuards("finalText");
  FUZZ_CHECK(result == 0 || result == 1, "DfFStRqDecode returned %d", result);
  if (result == 1) {
    FUZZ_CHECK(bytes[0][0] >= 1 && bytes[0][0] <= 7, "a list count of %u", bytes[0][0]);
    FUZZ_CHECK(::strnlen(finalText.get(), 12) <= 11, "the final text is not terminated in 12 bytes");
  }
  // Only the checks above apply to a raw reply, or to one longer than the 257 stored bytes, whose
  // end the decoder cannot be expected to see.
  if (!wellFormed || reply.size() > kStoredReply) return;
  FUZZ_CHECK(result == 1, "a well-formed status %s was refused", Shown(reply, 300).c_str());
  // Maps each status output to its place in the reply. The fifth number, index 4, has no output,
  // so bytes[4] is compared with statuses[3] but bytes[5] with statuses[5]. The loop stops at 8
  // entries and never uses the 99.
  const std::size_t statusAt[9] = {0, 1, 2, 3, 5, 6, 7, 8, 99};
  for (int i = 0; i < 8; ++i) {
    FUZZ_CHECK(bytes[i + 1][0] == e.statuses[statusAt[i]], "status %d of %s is %u, not %u", i + 1,
               Shown(reply, 300).c_str(), bytes[i + 1][0], e.statuses[statusAt[i]]);
  }
  FUZZ_CHECK(bytes[0][0] == e.entries, "%s has %zu entries, read %u", Shown(reply, 300).c_str(), e.entries,
             bytes[0][0]);
  for (std::size_t i = 0; i < e.entries; ++i) {
    FUZZ_CHECK(amounts1[i] == e.amounts1[i], "amounts1[%zu] of %s is %d, not %d", i, Shown(reply, 300).c_str(),
               amounts1[i], e.amounts1[i]);
  }
  for (std::size_t i = 0; i <= e.entries; ++i) {
    FUZZ_CHECK(amounts2[i] == e.amounts2[i], "amounts2[%zu] of %s is %d, not %d", i, Shown(reply, 300).c_str(),
               amounts2[i], e.amounts2[i]);
  }
  FUZZ_CHECK(counter[0] == e.counter && lastAmount[0] == e.lastAmount, "%s: counter %d, last amount %d",
             Shown(reply, 300).c_str(), counter[0], lastAmount[0]);
  FUZZ_CHECK(e.finalText == finalText.get(), "%s: final text %s", Shown(reply, 300).c_str(),
             Shown(finalText.get()).c_str());
}

void Raw() {
  Guarded<char> buffer(kRawBuffer, 'u');
  int count = DfFStRq(buffer.get());
  buffer.CheckGuards("DfFStRq buffer");
  // -1 means there is no count to check a terminator at. A count of 257 puts the terminator at
  // index 257, the last byte of the 258.
  FUZZ_CHECK(count >= -1 && count <= static_cast<int>(kStoredReply), "DfFStRq stored %d bytes", count);
  if (count >= 0) FUZZ_CHECK(buffer[static_cast<std::size_t>(count)] == '\0', "the raw reply is not terminated");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BeginLegacyInput();
  Args args(data, size);
  const bool raw = args.Flag();
  const bool wellFormed = args.Flag();
  Expected expected{};
  std::string reply = wellFormed ? WellFormed(args, &expected) : args.Input().ConsumeRemainingBytesAsString();
  Line().AnswerWrite(0, reply);
  if (raw) {
    Raw();
  } else {
    Decode(reply, wellFormed, expected);
  }
  FUZZ_CHECK(Line().Blocks().size() == 1 && Line().Blocks()[0] == kQuery, "the status query went out as %s",
             Shown(Line().Blocks().empty() ? std::string() : Line().Blocks()[0]).c_str());
  return 0;
}
