// The queries that read a reply back, against a scripted printer on a real
// pseudo-terminal: well-formed replies, and malformed or truncated ones that
// must never make a parser read or write outside its buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "protocol/reply.h"
#include "support/command_frame.h"
#include "support/command_wire.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf_test::Framed;
using zdf_test::Hex;
using zdf_test::PtyPrinter;

namespace {

// These three queries are sent without a check sum. They are also the keys on which the scripted
// printer gives its answers, so they must match the sent bytes exactly.
const std::string kClockQuery = "\x1BP#c\x1B\\";
const std::string kIdentityQuery = "\x1BP#v\x1B\\";
const std::string kStatusQuery = "\x1BP0#s\x1B\\";
// The closing pair of a reply, kept apart so that the cases can leave it out or put bytes in front
// of it.
const std::string kEnd = "\x1B\\";

// A string with embedded zero bytes.
std::string WithZero(const std::string& before, const std::string& after) { return before + '\0' + after; }

using Queries = zdf_test::CommandWire;

// ---- The clock ----

constexpr std::uint16_t kUntouched16 = 0xBEEF;

// The six outputs, each followed by a guard cell.
struct Clock {
  // Outputs lie in the even cells and guards in the odd ones, so a write wider than 16 bits or one
  // past an output hits a guard.
  std::uint16_t cells[12];
  std::uint16_t& at(int i) { return cells[2 * i]; }
};

// Marks all twelve cells first, so that an output the call leaves alone can be recognised, and
// queues the reply before the call that waits for it.
int AskClock(PtyPrinter& printer, const std::string& reply, Clock* clock) {
  for (std::uint16_t& c : clock->cells) c = kUntouched16;
  printer.Answer(kClockQuery, reply);
  return DfSendCk(&clock->at(0), &clock->at(1), &clock->at(2), &clock->at(3), &clock->at(4), &clock->at(5));
}

void ExpectGuards(const Clock& clock, const std::string& what) {
  for (int i = 1; i < 12; i += 2) EXPECT_EQ(clock.cells[i], kUntouched16) << what << ": guard " << i;
}

// Two-digit years up to 49 belong to 2000 and from 50 on to 1900. The sixth output is set to 0 on
// success, since the reply has only five fields.
TEST_F(Queries, ClockRepliesGiveTheDateWithItsCentury) {
  struct Case {
    const char* fields;
    std::uint16_t expected[5];
  };
  const Case cases[] = {
      {"4;7;15;9;5;", {2004, 7, 15, 9, 5}},
      {"99;12;31;23;59;", {1999, 12, 31, 23, 59}},
      // Leading zeros are read as the numbers they are.
      {"07;08;01;00;05;", {2007, 8, 1, 0, 5}},
      {"49;1;1;1;1;", {2049, 1, 1, 1, 1}},
      {"50;1;1;1;1;", {1950, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Clock clock;
    EXPECT_EQ(AskClock(printer, "\x1BP1#c" + std::string(c.fields) + kEnd, &clock), 1) << c.fields;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(clock.at(i), c.expected[i]) << c.fields << " field " << i;
    EXPECT_EQ(clock.at(5), 0) << "the reply carries no seconds";
    ExpectGuards(clock, c.fields);
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// Fields are stored one by one as they are read, so a failed call leaves those before the fault
// filled in. The century is added only when all five are there, which is why the year stays 4 and
// not 2004.
TEST_F(Queries, MalformedClockRepliesStopAtTheFirstMissingField) {
  const std::uint16_t U = kUntouched16;
  struct Case {
    const char* what;
    std::string reply;
    std::uint16_t expected[6];
  };
  // In the last case the start takes 5 bytes, the four fields 9 and the spaces 11, so the minute
  // would be byte 26.
  const std::vector<Case> cases = {
      {"no fields", "\x1BP1#c" + kEnd, {U, U, U, U, U, U}},
      {"shorter than five bytes", "ab" + kEnd, {U, U, U, U, U, U}},
      {"a negative year", "\x1BP1#c-1;7;15;9;5;" + kEnd, {U, U, U, U, U, U}},
      {"a letter as day: the year stays raw", "\x1BP1#c4;7;x;9;5;" + kEnd, {4, 7, U, U, U, U}},
      {"a zero byte", WithZero("\x1BP1#c4;7", ";15;9;5;") + kEnd, {4, 7, U, U, U, U}},
      // 25 bytes are stored; the minute lies beyond the read limit.
      {"cut at the read limit", "\x1BP1#c4;7;15;9;" + std::string(11, ' ') + "5;" + kEnd, {4, 7, 15, 9, U, U}},
  };
  for (const Case& c : cases) {
    Clock clock;
    EXPECT_EQ(AskClock(printer, c.reply, &clock), 0) << c.what;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(clock.at(i), c.expected[i]) << c.what << " field " << i;
    ExpectGuards(clock, c.what);
  }
  // A malformed reply is reported by the return value 0 alone; the flags are left for faults of
  // the link.
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// ---- The identity ----

constexpr std::size_t kIdentityBuffer = 124;  // 123 characters and the zero
constexpr char kGuard = 0x55;

// Each buffer has 8 guard bytes behind the 124 that the call may use.
struct Identity {
  char text1[kIdentityBuffer + 8];
  char text2[kIdentityBuffer + 8];
};

// Fills both buffers with the guard value, so the same pass marks the usable part and the bytes
// behind it.
int AskIdentity(PtyPrinter& printer, const std::string& reply, Identity* id) {
  std::memset(id, kGuard, sizeof *id);
  printer.Answer(kIdentityQuery, reply);
  return DfIdRq(id->text1, id->text2);
}

void ExpectGuards(const Identity& id, const std::string& what) {
  for (std::size_t i = kIdentityBuffer; i < sizeof id.text1; ++i) {
    EXPECT_EQ(id.text1[i], kGuard) << what << ": text1 guard " << i;
    EXPECT_EQ(id.text2[i], kGuard) << what << ": text2 guard " << i;
  }
}

// Later slashes belong to the second text: "A/B/C" gives "A" and "B/C". In the last case the
// start, 121 letters, the slash and the closing pair make 129 bytes, which just fits the read
// limit.
TEST_F(Queries, IdentityTextsAreSplitAtTheFirstSlash) {
  struct Case {
    std::string body;
    std::string text1;
    std::string text2;
  };
  const std::vector<Case> cases = {
      {"ABC/1.23", "ABC", "1.23"},
      {"ABC/", "ABC", ""},
      {"/XYZ", "", "XYZ"},
      {"A/B/C", "A", "B/C"},
      {std::string(121, 'a') + "/", std::string(121, 'a'), ""},
  };
  for (const Case& c : cases) {
    Identity id;
    EXPECT_EQ(AskIdentity(printer, "\x1BP1#v" + c.body + kEnd, &id), 1) << c.body;
    EXPECT_EQ(std::string(id.text1), c.text1);
    EXPECT_EQ(std::string(id.text2), c.text2);
    ExpectGuards(id, c.body);
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// The call returns 0 but still hands over what it found, so a caller must not take filled texts
// for success. After the 5 bytes of the start 124 remain: "ABC/" leaves 120 for the second text,
// and without a slash the first text stops at 123 to leave room for its zero.
TEST_F(Queries, MalformedIdentityRepliesGiveWhatCouldBeTakenAndZero) {
  struct Case {
    const char* what;
    std::string reply;
    std::string text1;
    std::string text2;
  };
  const std::vector<Case> cases = {
      {"no slash", "\x1BP1#vABC" + kEnd, "ABC", ""},
      {"only the closing pair after five bytes", "\x1BP1#v" + kEnd, "", ""},
      {"shorter than five bytes", kEnd, "", ""},
      {"a zero byte before the slash", WithZero("\x1BP1#vAB", "C/D") + kEnd, "AB", ""},
      {"a zero byte in the second text", WithZero("\x1BP1#vAB/C", "D") + kEnd, "AB", "C"},
      // 129 bytes are stored; the rest of each reply stays unread.
      {"no ESC up to the read limit", "\x1BP1#vABC/" + std::string(200, 'x'), "ABC", std::string(120, 'x')},
      {"no slash up to the read limit", "\x1BP1#v" + std::string(200, 'x'), std::string(123, 'x'), ""},
      {"the slash is the last byte read", "\x1BP1#v" + std::string(123, 'a') + "/" + std::string(50, 'b'),
       std::string(123, 'a'), ""},
  };
  for (const Case& c : cases) {
    Identity id;
    EXPECT_EQ(AskIdentity(printer, c.reply, &id), 0) << c.what;
    EXPECT_EQ(std::string(id.text1), c.text1) << c.what;
    EXPECT_EQ(std::string(id.text2), c.text2) << c.what;
    ExpectGuards(id, c.what);
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// ---- The fiscal status ----

constexpr std::uint8_t kUntouched8 = 0x5A;
// The same byte as kUntouched8 four times, so one memset marks the bytes and the 32-bit outputs
// alike.
constexpr std::int32_t kUntouched32 = 0x5A5A5A5A;
// Stands for an output that must keep its mark. The values expected in the table below are all
// positive, so -1 cannot be mistaken for one of them.
constexpr int kNotWritten = -1;

// Every output followed by guard space.
struct Status {
  std::uint8_t bytes[9][2];  // listCount, status1..status8; each with a guard byte
  // Up to seven entries here and one more in amounts2, each with a spare cell behind the longest
  // list.
  std::int32_t amounts1[7 + 1];
  std::int32_t counter[2];
  std::int32_t amounts2[8 + 1];
  std::int32_t lastAmount[2];
  // Eleven characters and the zero, then four guard bytes.
  char finalText[12 + 4];
};

// Nine byte outputs come first, the list count and eight statuses, then the lists. The export gets
// no sizes, so the arrays must always have room for the longest lists.
int AskStatus(PtyPrinter& printer, const std::string& reply, Status* s) {
  std::memset(s, kUntouched8, sizeof *s);
  printer.Answer(kStatusQuery, reply);
  return DfFStRqDecode(&s->bytes[0][0], &s->bytes[1][0], &s->bytes[2][0], &s->bytes[3][0], &s->bytes[4][0],
                       &s->bytes[5][0], &s->bytes[6][0], &s->bytes[7][0], &s->bytes[8][0], s->amounts1, s->counter,
                       s->amounts2, s->lastAmount, s->finalText);
}

// Nine values for eight outputs: the fifth has no output, so the statuses come out as 1, 2, 3, 4,
// 6, 7, 8, 9.
const std::string kFields = "X1;2;3;4;5;6;7;8;9";
// Eleven characters of final text, one more and the closing pair.
const std::string kFinal = "ABCDEFGHIJK5" + kEnd;

// The number of entries n follows from the slashes: n amounts, a counter, n + 1 amounts and a last
// amount need 2n + 4 of them. Six slashes give n = 1 and eighteen give n = 7.
TEST_F(Queries, FiscalStatusIsDecodedWithExactHundredths) {
  struct Case {
    const char* what;
    std::string body;
    std::uint8_t bytes[9];
    std::vector<std::int32_t> amounts1;
    std::int32_t counter;
    std::vector<std::int32_t> amounts2;
    std::int32_t lastAmount;
    std::string finalText;
  };
  // Amounts are rounded to the nearest hundredth, halves away from zero: 0.005 gives 1, -0.005
  // gives -1 and 1.999 gives 200. Cutting off after a multiplication in binary would turn 4.35
  // into 434. The counter is a plain number and is not multiplied, and the statuses keep their low
  // byte, so 300 gives 44 and -1 gives 255.
  const std::vector<Case> cases = {
      {"one entry", kFields + "/22.00/17/0.29/4.35/-1.5/" + kFinal, {1, 1, 2, 3, 4, 6, 7, 8, 9}, {2200}, 17,
       {29, 435}, -150, "ABCDEFGHIJK"},
      {"seven entries, the edges of the range, a final part of 13",
       "X300; -1;+3;0;99;255;256;7;8/7/0.005/-0.005/21474836.47/-21474836.48/1.999/0/2147483647/"
       "1/2/3/4/5/6/7/ 8.5/0.01/0123456789ABCx" + kEnd,
       {7, 44, 255, 3, 0, 255, 0, 7, 8},
       {700, 1, -1, 2147483647, -2147483647 - 1, 200, 0},
       2147483647,
       {100, 200, 300, 400, 500, 600, 700, 850},
       1,
       "0123456789A"},
      {"a final part of 10", kFields + "/7/-3/1/2/3/ABCDEFGHIJ5" + kEnd, {1, 1, 2, 3, 4, 6, 7, 8, 9}, {700}, -3,
       {100, 200}, 300, "ABCDEFGHIJ"},
  };
  for (const Case& c : cases) {
    Status s;
    EXPECT_EQ(AskStatus(printer, "\x1BP1#s" + c.body, &s), 1) << c.what;
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(s.bytes[i][0], c.bytes[i]) << c.what << " byte " << i;
      EXPECT_EQ(s.bytes[i][1], kUntouched8) << c.what << " guard after byte " << i;
    }
    std::size_t n = c.amounts1.size();
    EXPECT_EQ(std::vector<std::int32_t>(s.amounts1, s.amounts1 + n), c.amounts1) << c.what;
    // The cell behind the last entry must keep its mark, which shows that no more than n were
    // written.
    EXPECT_EQ(s.amounts1[n], kUntouched32) << c.what << ": only n entries";
    EXPECT_EQ(s.counter[0], c.counter) << c.what;
    EXPECT_EQ(std::vector<std::int32_t>(s.amounts2, s.amounts2 + n + 1), c.amounts2) << c.what;
    EXPECT_EQ(s.amounts2[n + 1], kUntouched32) << c.what << ": only n + 1 entries";
    EXPECT_EQ(s.lastAmount[0], c.lastAmount) << c.what;
    EXPECT_EQ(s.counter[1], kUntouched32);
    EXPECT_EQ(s.lastAmount[1], kUntouched32);
    EXPECT_EQ(std::string(s.finalText), c.finalText) << c.what;
    // Starts behind the terminating zero, so a final text shorter than eleven characters must not
    // be padded.
    for (std::size_t i = c.finalText.size() + 1; i < sizeof s.finalText; ++i) {
      EXPECT_EQ(s.finalText[i], static_cast<char>(kUntouched8)) << c.what << ": final text guard " << i;
    }
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// Outputs are written in the order statuses, list count, first amounts, counter, second amounts,
// last amount, final text. What comes before the fault is therefore set even though the call
// returns 0.
TEST_F(Queries, MalformedFiscalStatusEndsAtTheFirstMissingElement) {
  // How far each reply gets: the 8th status, the list count, the first amount
  // and the last amount as stored, or kNotWritten.
  struct Case {
    const char* what;
    std::string reply;
    int status8;
    int listCount;
    std::int64_t amount1;
    std::int64_t lastAmount;
  };
  const std::string head = "\x1BP1#s";
  const int N = kNotWritten;
  // Five, seven and nineteen slashes fit no 2n + 4, and twenty would mean n = 8, one more than the
  // lists hold; the list count then stays untouched. 21474836.48 is 2147483648 hundredths, one
  // above the largest 32-bit value, so the count is written but not the amount. In the last case
  // the lists end at byte 216 and are still decoded, but the closing pair lies past 257.
  const std::vector<Case> cases = {
      {"no X", head + "1;2;3;4;5;6;7;8;9/22/17/1/2/3/" + kFinal, N, N, N, N},
      {"eight fields", head + "X1;2;3;4;5;6;7;8/22/17/1/2/3/" + kFinal, N, N, N, N},
      {"no slash", head + kFields + " no lists" + kEnd, 9, N, N, N},
      {"five slashes", head + kFields + "/22/17/1/2/" + kFinal, 9, N, N, N},
      {"seven slashes", head + kFields + "/22/17/1/2/3/4/" + kFinal, 9, N, N, N},
      {"nineteen slashes", head + kFields + std::string(19, '/') + kFinal, 9, N, N, N},
      {"twenty slashes", head + kFields + std::string(20, '/') + kFinal, 9, N, N, N},
      {"a zero byte among the lists", head + kFields + WithZero("/22/17", "/1/2/3/") + kFinal, 9, N, N, N},
      {"an amount beyond 32 bits", head + kFields + "/21474836.48/17/1/2/3/" + kFinal, 9, 1, N, N},
      {"a counter beyond 32 bits", head + kFields + "/22/2147483648/1/2/3/" + kFinal, 9, 1, 2200, N},
      {"a final part of 9", head + kFields + "/22/17/1/2/3/ABCDEFGHI5" + kEnd, 9, 1, 2200, 300},
      {"a zero byte in the final part", head + kFields + "/22/17/1/2/3/" + WithZero("ABCDE", "FGHIJK5") + kEnd, 9, 1,
       2200, 300},
      // 257 bytes are stored; the closing pair lies beyond the read limit.
      {"no backslash within the read limit",
       head + std::string(180, 'p') + kFields + "/22/17/1/2/3/" + std::string(100, 'f') + kEnd, 9, 1, 2200, 300},
  };
  for (const Case& c : cases) {
    Status s;
    EXPECT_EQ(AskStatus(printer, c.reply, &s), 0) << c.what;
    EXPECT_EQ(s.bytes[8][0], c.status8 == N ? kUntouched8 : c.status8) << c.what;
    EXPECT_EQ(s.bytes[0][0], c.listCount == N ? kUntouched8 : c.listCount) << c.what;
    EXPECT_EQ(s.amounts1[0], c.amount1 == N ? kUntouched32 : c.amount1) << c.what;
    EXPECT_EQ(s.lastAmount[0], c.lastAmount == N ? kUntouched32 : c.lastAmount) << c.what;
    EXPECT_EQ(s.finalText[0], static_cast<char>(kUntouched8)) << c.what << ": no final text";
    EXPECT_EQ(s.amounts1[1], kUntouched32) << c.what;
    // With one entry the second list has two, so index 2 is the first cell that must stay
    // untouched.
    EXPECT_EQ(s.amounts2[2], kUntouched32) << c.what;
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// ---- The error-handling mode ----

constexpr std::uint8_t kUntouchedChar = 'q';

// errorMode (or statusNumber), statusChar1, statusChar2, each with a guard.
struct Mode {
  // As in Clock, outputs are in the even cells and guards in the odd ones.
  std::uint8_t cells[6];
  std::uint8_t& at(int i) { return cells[2 * i]; }
  // The mode is set after the marks because DfSErMExt also reads its first argument: it is the
  // mode to send and then receives the one from the reply.
  void Fill(std::uint8_t mode) {
    std::memset(cells, kUntouchedChar, sizeof cells);
    at(0) = mode;
  }
};

// For these two modes the call only writes its frame and returns fixed values, 255, 0 and 0.
TEST_F(Queries, ErrorModesZeroAndOneReadNoReply) {
  for (std::uint8_t mode : {0, 1}) {
    std::string frame = Framed(std::to_string(mode) + "#e");
    printer.ClearReceived();
    // A printer that answers anyway: the reply must stay unread for the next read.
    printer.Answer(frame, "\x1BP4#eZAB" + kEnd);
    Mode m;
    m.Fill(mode);
    EXPECT_EQ(DfSErMExt(&m.at(0), &m.at(1), &m.at(2)), 1);
    EXPECT_EQ(m.at(0), 255);
    EXPECT_EQ(m.at(1), 0);
    EXPECT_EQ(m.at(2), 0);
    EXPECT_EQ(Hex(printer.WaitReceived(frame.size())), Hex(frame));
    Mode after;
    after.Fill(0);
    // DfSErSts sends nothing itself, so the 4 it finds can only come from the reply that the call
    // before left in the input.
    EXPECT_EQ(DfSErSts(&after.at(0), &after.at(1), &after.at(2)), 1) << "the reply was still there";
    EXPECT_EQ(after.at(0), 4);
    for (int i = 1; i < 6; i += 2) EXPECT_EQ(m.cells[i], kUntouchedChar);
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// The mode keeps its low byte, so 300 gives 44. The two characters after Z are taken as they are,
// even an ESC. Without a Z the call returns 0, but the mode from the reply has been stored by
// then.
TEST_F(Queries, ErrorModeReplyGivesModeAndStatusCharacters) {
  struct Case {
    std::uint8_t mode;
    std::string reply;
    int result;
    std::uint8_t expected[3];
  };
  const Case cases[] = {
      {2, "\x1BP7#eZAB" + kEnd, 1, {7, 'A', 'B'}},
      {255, "\x1BP300#eZ0\x1B" + kEnd, 1, {44, '0', 0x1B}},
      // The status characters are cleared before the reply is looked at.
      {2, "\x1BP7#e" + kEnd, 0, {7, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string frame = Framed(std::to_string(c.mode) + "#e");
    printer.ClearReceived();
    printer.Answer(frame, c.reply);
    Mode m;
    m.Fill(c.mode);
    EXPECT_EQ(DfSErMExt(&m.at(0), &m.at(1), &m.at(2)), c.result) << Hex(c.reply);
    EXPECT_EQ(Hex(printer.Received()), Hex(frame));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.at(i), c.expected[i]) << Hex(c.reply) << " output " << i;
    for (int i = 1; i < 6; i += 2) EXPECT_EQ(m.cells[i], kUntouchedChar);
  }
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// The decoder looks for P, reads the number behind it, then looks for a Z from there on, so a Z in
// front of the P does not count. Unlike DfSErMExt it does not clear the characters beforehand:
// what is missing keeps its mark. With 61 filler bytes the Z is byte 64 + 1, the last one stored,
// and with 60 one character still follows it.
TEST_F(Queries, StatusFramesAreDecodedWithinTheReply) {
  const int U = kUntouchedChar;
  struct Case {
    const char* what;
    std::string reply;
    int result;
    int expected[3];
  };
  const std::vector<Case> cases = {
      {"well formed", "\x1BP7#eZAB" + kEnd, 1, {7, 'A', 'B'}},
      {"no P", "#eZAB" + kEnd, 0, {U, U, U}},
      {"no Z", "\x1BP7#e" + kEnd, 0, {7, U, U}},
      {"a Z only before the P", "ZAB#P7#e" + kEnd, 0, {7, U, U}},
      {"a zero byte after Z", WithZero("\x1BP7Z", "B") + kEnd, 0, {7, U, U}},
      {"one character after Z, then a zero byte", WithZero("\x1BP7ZA", "") + kEnd, 0, {7, 'A', U}},
      // 65 bytes are stored.
      {"Z is the last byte read", "\x1BP5" + std::string(61, 'x') + "ZAB" + kEnd, 0, {5, U, U}},
      {"one character after Z is read", "\x1BP5" + std::string(60, 'x') + "ZAB" + kEnd, 0, {5, 'A', U}},
  };
  for (const Case& c : cases) {
    // A reply longer than 65 bytes leaves its rest in the input, where the next case would read it
    // as the start of its own frame.
    ASSERT_EQ(DfClearInBuff(), 1);
    // Sent straight away and not queued as an answer, because there is no request that could set
    // it off.
    printer.Send(c.reply);
    Mode m;
    m.Fill(kUntouchedChar);
    EXPECT_EQ(DfSErSts(&m.at(0), &m.at(1), &m.at(2)), c.result) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.at(i), c.expected[i]) << c.what << " output " << i;
    for (int i = 1; i < 6; i += 2) EXPECT_EQ(m.cells[i], kUntouchedChar) << c.what;
  }
  EXPECT_EQ(Hex(printer.Received()), "") << "the status frame is read without a request";
  EXPECT_EQ(p.Errors().Flags(), 0u) << p.Errors().Text();
}

// ---- Failures of the link ----

TEST_F(Queries, NoReplyEndsEveryQueryWithZero) {
  // No answer is queued for any of these calls, so each one ends in its read time-out.
  Clock clock;
  for (std::uint16_t& c : clock.cells) c = kUntouched16;
  EXPECT_EQ(DfSendCk(&clock.at(0), &clock.at(1), &clock.at(2), &clock.at(3), &clock.at(4), &clock.at(5)), 0);
  for (std::uint16_t c : clock.cells) EXPECT_EQ(c, kUntouched16);

  Identity id;
  std::memset(&id, kGuard, sizeof id);
  EXPECT_EQ(DfIdRq(id.text1, id.text2), 0);
  // The first text holds "-3.0" after a missing reply and "-2.0" when the query could not be
  // written, so a caller can tell the two apart though both return 0.
  EXPECT_STREQ(id.text1, "-3.0");
  EXPECT_EQ(id.text2[0], kGuard);

  Status s;
  std::memset(&s, kUntouched8, sizeof s);
  EXPECT_EQ(DfFStRqDecode(&s.bytes[0][0], &s.bytes[1][0], &s.bytes[2][0], &s.bytes[3][0], &s.bytes[4][0],
                          &s.bytes[5][0], &s.bytes[6][0], &s.bytes[7][0], &s.bytes[8][0], s.amounts1, s.counter,
                          s.amounts2, s.lastAmount, s.finalText),
            0);
  EXPECT_EQ(s.bytes[1][0], kUntouched8);

  Mode m;
  m.Fill(2);
  EXPECT_EQ(DfSErMExt(&m.at(0), &m.at(1), &m.at(2)), 0);
  // The mode passed in is only replaced once a reply has been read.
  EXPECT_EQ(m.at(0), 2);
  EXPECT_EQ(DfSErSts(&m.at(0), &m.at(1), &m.at(2)), 0);
  EXPECT_EQ(m.at(0), 2);
  // The time-outs all record the same bit, so the flags show that a read failed but not how many.
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
}

TEST(QueriesWithoutALink, FailAtTheirFirstAccessToTheLink) {
  Identity id;
  std::memset(&id, kGuard, sizeof id);
  EXPECT_EQ(DfIdRq(id.text1, id.text2), 0);
  EXPECT_STREQ(id.text1, "-2.0");
  EXPECT_EQ(id.text2[0], kGuard) << "the second text is not touched";

  Mode m;
  m.Fill(5);
  EXPECT_EQ(DfSErMExt(&m.at(0), &m.at(1), &m.at(2)), 0);
  EXPECT_EQ(m.at(0), 5) << "the mode is kept when the command was not written";
  // The characters are cleared before the write is tried, so they are 0 here even though nothing
  // was sent.
  EXPECT_EQ(m.at(1), 0);
  EXPECT_EQ(m.at(2), 0);
}

}  // namespace
