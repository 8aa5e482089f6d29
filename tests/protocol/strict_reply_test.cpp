// The strict reading of replies that the handle face uses: the layouts the
// protocol gives each reply are accepted exactly, and anything else is refused
// with the element and the byte that were wrong.
#include "protocol/strict_reply.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/command_frame.h"

namespace {

using zdf::strict::Body;
using zdf::strict::CheckSum;
using zdf::strict::Problem;

// A reply as the printer frames it, with or without its check sum.
std::string Reply(const std::string& body, bool withSum) {
  if (!withSum) return "\x1BP" + body + "\x1B\\";
  // Framed adds the two hex digits of the sum before the closing pair, so "1#N21/" travels with
  // 8F.
  return zdf_test::Framed(body);
}

// Holds its own copy of the message, because the Problem it comes from ends with the call to
// Parse.
struct Outcome {
  bool ok;
  std::string problem;
};

// Reads in the two steps a caller must keep: Unframe checks the envelope and sets the body, then
// read takes the body apart. A bad envelope returns before read runs, so its message is the one
// reported. Body texts point into the reply, so whatever read stores from them is valid only as
// long as that string lives.
template <typename Read>
Outcome Parse(const std::string& reply, CheckSum sum, Read read, std::size_t limit = 256) {
  Problem problem{};
  Body body{};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.data());
  if (!zdf::strict::Unframe(bytes, reply.size(), limit, sum, &body, &problem)) return Outcome{false, problem.text};
  if (!read(body, &problem)) return Outcome{false, problem.text};
  return Outcome{true, ""};
}

// A status byte has 6 as its high half, and the low half is the result: 0x64 gives 4. 0xF4 and
// 0x74 share that low half and are still refused, so masking alone wouldn't do.
TEST(StrictReply, OnlyStatusBytesAreVerdicts) {
  struct Case {
    int byte;
    bool ok;
    int nibble;
  } cases[] = {{0x60, true, 0},  {0x64, true, 4},  {0x6F, true, 15}, {0xF4, false, 0},
               {0x1F, false, 0}, {0x45, false, 0}, {0x74, false, 0}, {0x3F, false, 0}};
  for (const Case& c : cases) {
    Problem problem{};
    // 99 can't be held in four bits, so a match below proves that the call wrote the value.
    std::uint8_t nibble = 99;
    EXPECT_EQ(zdf::strict::StatusNibble(static_cast<std::uint8_t>(c.byte), &nibble, &problem), c.ok) << c.byte;
    if (c.ok) {
      EXPECT_EQ(nibble, c.nibble);
    } else {
      char expected[64];
      std::snprintf(expected, sizeof expected, "0x%02X is not a status byte", c.byte);
      EXPECT_NE(std::string(problem.text).find(expected), std::string::npos) << problem.text;
    }
  }
}

TEST(StrictReply, TheEnvelope) {
  // Accepts whatever body it gets, so each outcome in the table comes from Unframe alone.
  auto any = [](const Body&, Problem*) { return true; };
  // Byte positions in messages count from zero at the opening ESC: in ESC P 1 # N ESC the inner
  // ESC is byte 5. The stray 0x64 would be a valid status byte by itself, yet nothing may precede
  // the frame.
  struct Case {
    const char* what;
    std::string reply;
    CheckSum sum;
    const char* problem;  // null: accepted
  } cases[] = {
      {"framed with its sum", Reply("1#N21/", true), CheckSum::kStandard, nullptr},
      {"framed without one", Reply("1#VDFSIM/1.0", false), CheckSum::kNone, nullptr},
      {"no ESC P", "1#N21/8F\x1B\\", CheckSum::kStandard, "does not begin with ESC 'P'"},
      {"a stray byte before it", "\x64" + Reply("1#N21/", true), CheckSum::kStandard, "does not begin with ESC 'P'"},
      {"no closing pair", "\x1BP1#N21/8F", CheckSum::kStandard, "does not end with ESC '\\' within 257 bytes"},
      {"ESC inside",
       "\x1BP1#N\x1B"
       "21/\x1B\\",
       CheckSum::kNone, "byte 5: ESC inside the reply"},
      {"a wrong sum", "\x1BP1#N21/8E\x1B\\", CheckSum::kStandard, "check sum 8E, but the reply's bytes give 8F"},
      {"no hex in the sum", "\x1BP1#N21/G0\x1B\\", CheckSum::kStandard, "the check sum is not two hex digits"},
      {"no room for a sum", "\x1BPA\x1B\\", CheckSum::kStandard, "the reply has no check sum"},
  };
  // The sum of "1#N21/" is 0x8F: the first case proves it.
  for (const Case& c : cases) {
    Outcome o = Parse(c.reply, c.sum, any);
    // A null problem marks the rows that must be accepted. For the others a part of the message is
    // enough.
    EXPECT_EQ(o.ok, c.problem == nullptr) << c.what << ": " << o.problem;
    if (c.problem != nullptr) {
      EXPECT_NE(o.problem.find(c.problem), std::string::npos) << c.what << ": " << o.problem;
    }
  }
}

TEST(StrictReply, ErrorNumber) {
  // Starts at a value no reply can give, so 21 below must come from the reader.
  int number = -1;
  auto read = [&number](const Body& b, Problem* p) { return zdf::strict::ReadErrorNumber(b, &number, p); };
  EXPECT_TRUE(Parse(Reply("1#N21/", true), CheckSum::kStandard, read).ok);
  EXPECT_EQ(number, 21);
  // The number must fit one byte and have at most three digits. Leading zeros count as digits, so
  // "0021" is refused although 21 is in range. The closing '/' is required, and nothing may follow
  // it.
  struct Case {
    const char* body;
    const char* problem;
  } cases[] = {{"1#N/", "expected the error number as digits"},
               {"1#N2x/", "expected '/' after the error number"},
               {"1#N256/", "the error number 256 is out of range 0 to 255"},
               {"1#N0021/", "more than 3 digits"},
               {"1#N21", "expected '/'"},
               {"1#N21//", "unexpected bytes after the error number"},
               {"1#C21/", "byte 2: expected \"1#N\""}};
  for (const Case& c : cases) {
    // Framed with a correct sum, so the refusal comes from the body's layout and not from the
    // envelope.
    Outcome o = Parse(Reply(c.body, true), CheckSum::kStandard, read);
    EXPECT_FALSE(o.ok) << c.body;
    EXPECT_NE(o.problem.find(c.problem), std::string::npos) << c.body << ": " << o.problem;
  }
}

TEST(StrictReply, Clock) {
  zdf::strict::Clock clock{};
  auto read = [&clock](const Body& b, Problem* p) { return zdf::strict::ReadClock(b, &clock, p); };
  ASSERT_TRUE(Parse(Reply("1#C26;12;22;10;20;", true), CheckSum::kStandard, read).ok);
  EXPECT_EQ(clock.year, 26);
  EXPECT_EQ(clock.month, 12);
  EXPECT_EQ(clock.day, 22);
  EXPECT_EQ(clock.hour, 10);
  EXPECT_EQ(clock.minute, 20);
  // Fields may have a single digit. The clock is reused, so the year going from 26 to 4 shows that
  // it was written anew.
  ASSERT_TRUE(Parse(Reply("1#C4;7;5;9;0;", true), CheckSum::kStandard, read).ok);
  EXPECT_EQ(clock.year, 4);
  // Leap days: 2000 (year 0) and 2028 are leap years.
  for (const char* leap : {"1#C0;2;29;9;0;", "1#C28;2;29;9;0;"}) {
    EXPECT_TRUE(Parse(Reply(leap, true), CheckSum::kStandard, read).ok) << leap;
  }
  // Dates are checked twice: each field against its own range, then the whole against the
  // calendar. Day 31 passes the first check and fails the second for February and April. The month
  // error names byte 8, where the month's digits begin, counted from the opening ESC.
  struct Case {
    const char* body;
    const char* problem;
  } cases[] = {{"1#C26;13;22;10;20;", "byte 8: the month 13 is out of range 1 to 12"},
               {"1#C26;12;22;24;20;", "the hour 24 is out of range 0 to 23"},
               {"1#C26;12;0;10;20;", "the day 0 is out of range 1 to 31"},
               {"1#C26;12;22;10;20", "expected ';' after the minute"},
               {"1#C26;12;2x;10;20;", "expected ';' after the day"},
               {"1#C26;12;22;10;20;7", "unexpected bytes after the minute"},
               {"1#C126;12;22;10;20;", "the year has more than 2 digits"},
               {"1#C-1;12;22;10;20;", "expected the year as digits"},
               {"1#C26;2;31;10;20;", "the clock's date 26-02-31 is no day of the calendar"},
               {"1#C27;2;29;10;20;", "the clock's date 27-02-29 is no day of the calendar"},
               {"1#C26;4;31;10;20;", "26-04-31 is no day"}};
  for (const Case& c : cases) {
    Outcome o = Parse(Reply(c.body, true), CheckSum::kStandard, read);
    EXPECT_FALSE(o.ok) << c.body;
    EXPECT_NE(o.problem.find(c.problem), std::string::npos) << c.body << ": " << o.problem;
  }
}

TEST(StrictReply, Identity) {
  zdf::strict::Identity id{};
  auto read = [&id](const Body& b, Problem* p) { return zdf::strict::ReadIdentity(b, &id, p); };
  // The texts point into the reply, which must outlive them.
  const std::string reply = Reply("1#VDFSIM/1.0", false);
  ASSERT_TRUE(Parse(reply, CheckSum::kNone, read).ok);
  EXPECT_EQ(std::string(id.model.text, id.model.length), "DFSIM");
  EXPECT_EQ(std::string(id.version.text, id.version.length), "1.0");
  // An empty version is allowed as long as the '/' is there. The temporary reply is gone after
  // this statement, so only the length may be looked at next, not the text.
  ASSERT_TRUE(Parse(Reply("1#VABC/", false), CheckSum::kNone, read).ok);
  EXPECT_EQ(id.version.length, 0u);
  Outcome noSlash = Parse(Reply("1#VDFSIM", false), CheckSum::kNone, read);
  EXPECT_FALSE(noSlash.ok);
  EXPECT_NE(noSlash.problem.find("expected '/' after the model"), std::string::npos) << noSlash.problem;
  // The CR stands at byte 7: ESC, P and "1#V" fill bytes 0 to 4, "DF" bytes 5 and 6.
  Outcome control = Parse(Reply("1#VDF\rSIM/1.0", false), CheckSum::kNone, read);
  EXPECT_FALSE(control.ok);
  EXPECT_NE(control.problem.find("byte 7: a control byte in the model"), std::string::npos) << control.problem;
}

// dfsim's reply with the four default rates.
const char kStatus[] = "0#X0;0;0;1;0;26;12;22;0/23.00/8.00/5.00/0.00/1/9.14/2.10/0.00/0.00/11.24/11.24/ZDF00000001\r";

TEST(StrictReply, FiscalStatus) {
  zdf::strict::FiscalStatus s{};
  auto read = [&s](const Body& b, Problem* p) { return zdf::strict::ReadFiscalStatus(b, &s, p); };
  const std::string reply = Reply(kStatus, false);
  Outcome o = Parse(reply, CheckSum::kNone, read);
  ASSERT_TRUE(o.ok) << o.problem;
  EXPECT_EQ(s.fields[3], 1);
  EXPECT_EQ(s.fields[5], 26);
  EXPECT_EQ(s.rateCount, 4u);
  EXPECT_EQ(s.rates[0], 2300);
  EXPECT_EQ(s.rates[1], 800);
  EXPECT_EQ(s.counter, 1);
  EXPECT_EQ(s.totals[0], 914);
  // With four rates, index 4 is the sum of the totals: 914 + 210 = 1124. With one rate, as in the
  // next reply, the sum moves to index 1.
  EXPECT_EQ(s.totals[4], 1124);
  EXPECT_EQ(s.cash, 1124);
  EXPECT_EQ(std::string(s.finalText.text, s.finalText.length), "ZDF00000001");

  // One decimal is enough: 1.5 is read as 150. The cash may be negative, unlike a rate. The final
  // text has 10 bytes here and 11 above, and both lengths are accepted.
  ASSERT_TRUE(Parse(Reply("0#X1;0;21;0;3;26;1;2;0/1.5/7/7.25/7.25/-3.00/ZDF0000001\r", false), CheckSum::kNone, read).ok);
  EXPECT_EQ(s.rateCount, 1u);
  EXPECT_EQ(s.rates[0], 150);
  EXPECT_EQ(s.counter, 7);
  EXPECT_EQ(s.totals[1], 725);
  EXPECT_EQ(s.cash, -300);
  // 100.00 marks a letter not in use.
  ASSERT_TRUE(Parse(Reply("0#X0;0;0;0;0;26;1;2;0/100.00/7/0.00/0.00/0.00/ZDF0000001\r", false), CheckSum::kNone, read).ok);
  EXPECT_EQ(s.rates[0], 10000);

  // A trailing '/' makes 7 parts, which no n gives, and 4 parts would mean no rate at all, so both
  // are refused. Messages number status fields from one, so field 9 is fields[8]. The last row is
  // well formed and fails only on arithmetic: 1.00 + 2.00 is not 3.01.
  struct Case {
    const char* body;
    const char* problem;
  } cases[] = {
      {"0#X0;0;0;1;0;26;12;22/23.00/1/0.00/0.00/0.00/ZDF00000001\r", "expected ';' after the status field"},
      {"0#X0;0;0;1;0;26;12;22;0/23.00/1/0.00/0.00/0.00/ZDF00000001", "expected CR after the final text"},
      {"0#X0;0;0;1;0;26;12;22;0/23.x0/1/0.00/0.00/0.00/ZDF00000001\r", "byte 29: expected decimals in the rate"},
      {"0#X0;0;0;1;0;26;12;22;0/23.001/1/0.00/0.00/0.00/ZDF00000001\r", "expected '/' after the rate"},
      {"0#X0;0;0;1;0;26;12;22;0/23.00/1/0.00/0.00/0.00/ZDF001\r", "the final text has 6 bytes, not 10 or 11"},
      {"0#X0;0;0;1;0;26;12;22;0/23.00/1/0.00/0.00/0.00/ZDF00000001/\r", "fit no rate count"},
      {"0#X0;0;0;1;0;26;12;22;0/1/0.00/0.00/ZDF00000001\r", "fit no rate count"},
      {"0#X0;0;0;1;0;26;12;22;256/23.00/1/0.00/0.00/0.00/ZDF00000001\r", "status field 9 256 is out of range"},
      {"0#X0;0;0;1;0;26;12;22;0/23.00/1a/0.00/0.00/0.00/ZDF00000001\r", "expected '/' after the receipt counter"},
      {"0#X0;0;0;1;0;26;12;22;0 /23.00/1/0.00/0.00/0.00/ZDF00000001\r", "expected '/' after the status fields"},
      {"0#X0;0;0;1;0;26;12;22;0/-1.5/1/0.00/0.00/0.00/ZDF00000001\r",
       "byte 26: the rate -1.50% is out of range 0.00 to 100.00"},
      {"0#X0;0;0;1;0;26;12;22;0/23.00/100.01/1/0.00/0.00/0.00/0.00/ZDF00000001\r",
       "the rate 100.01% is out of range"},
      {"0#X0;0;0;1;0;26;12;22;0/23.00/8.00/1/1.00/2.00/3.01/0.00/ZDF00000001\r",
       "the totals add up to 3.00, but their sum reads 3.01"},
  };
  for (const Case& c : cases) {
    Outcome bad = Parse(Reply(c.body, false), CheckSum::kNone, read);
    EXPECT_FALSE(bad.ok) << c.body;
    EXPECT_NE(bad.problem.find(c.problem), std::string::npos) << c.body << ": " << bad.problem;
  }
}

// The leading number is converted to its value, while the two status bytes stay as characters: '0'
// and '1', not 0 and 1.
TEST(StrictReply, ErrorModeReply) {
  zdf::strict::ModeReply m{};
  auto read = [&m](const Body& b, Problem* p) { return zdf::strict::ReadModeReply(b, &m, p); };
  ASSERT_TRUE(Parse(Reply("3#Z01", true), CheckSum::kStandard, read).ok);
  EXPECT_EQ(m.number, 3);
  EXPECT_EQ(m.status1, '0');
  EXPECT_EQ(m.status2, '1');
  // Each refused reply carries a correct sum, so only its body is at fault: one status byte short,
  // a wrong letter, then no number.
  EXPECT_FALSE(Parse(Reply("3#Z0", true), CheckSum::kStandard, read).ok);
  EXPECT_FALSE(Parse(Reply("3#Y01", true), CheckSum::kStandard, read).ok);
  EXPECT_FALSE(Parse(Reply("#Z01", true), CheckSum::kStandard, read).ok);
}

}  // namespace
