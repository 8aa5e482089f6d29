// The frame trace: the hook a caller sets on a link, and the legacy face's
// trace file named by "TraceFile" in [COMMON].
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "link/link.h"
#include "link/trace_file.h"
#include "support/command_frame.h"
#include "support/pty_printer.h"
#include "support/settings_for.h"
#include "zorbikdf.h"

using zdf_test::Hex;
using zdf_test::PtyPrinter;

namespace {

// The tests check the trace at three levels: the file written during a whole printer exchange, the
// text of a single record and its time stamp, and the raw hook on a link. For the exchange, the
// file is parsed back into bytes and compared with what the scripted printer received and sent.
// Written blocks give one record each, while replies give one record per byte read, so comparisons
// join the bytes of a direction first. Scripted answers must be set before the command that
// triggers them.
const std::string kStatusQuery = "\x1BP0#s\x1B\\";
const std::string kStatusReply = "\x1BP1;0;0;0;0;0;0;0;1/0/0/0/\x1B\\";

// Binary mode keeps each byte as written. A file that cannot be opened gives an empty string, not
// a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// One parsed record. The count is the number the line states, and the bytes are decoded separately
// from its hex part, so the two can be checked against each other.
struct TraceLine {
  char direction;
  std::size_t count;
  std::string escaped;
  std::string bytes;  // from the hex part
};

// Parses every line of a trace file; a line that does not have the
// documented form fails the test.
std::vector<TraceLine> ParseTrace(const std::string& text) {
  // The groups are direction, count, quoted text and hex cells. Inside the quotes a backslash
  // takes the next character with it, so an escaped quote does not end the text.
  static const std::regex kLine(
      R"re(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z ([WR]) (\d+) "((?:[^"\\]|\\.)*)"((?: [0-9A-F]{2})*)$)re");
  std::vector<TraceLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) {
      ADD_FAILURE() << "not a trace line: " << line;
      // The failure is recorded without stopping, so the remaining lines are still parsed and a
      // bad file shows all its bad lines.
      continue;
    }
    TraceLine t{m[1].str()[0], std::stoul(m[2].str()), m[3].str(), ""};
    std::istringstream hex(m[4].str());
    unsigned cell;
    while (hex >> std::hex >> cell) t.bytes.push_back(static_cast<char>(cell));
    EXPECT_EQ(t.bytes.size(), t.count) << line;
    lines.push_back(t);
  }
  return lines;
}

// Joins one direction's bytes in file order, which makes the comparison independent of how they
// were split into records.
std::string Joined(const std::vector<TraceLine>& lines, char direction) {
  std::string all;
  for (const TraceLine& l : lines) {
    if (l.direction == direction) all += l.bytes;
  }
  return all;
}

TEST(TraceFile, AnExchangeIsTracedExactlyAsItWentOverTheLine) {
  PtyPrinter printer;
  zdf_test::TempConfigDir dir("");
  const std::string tracePath = dir.Path() + "/trace.log";
  // Done in two steps because the trace file lies inside the directory, whose path is known only
  // once it exists.
  dir.Rewrite(zdf_test::DeviceSection(5, printer.SlavePath()) + "[COMMON]\nTraceFile=" + tracePath + "\n");
  printer.Answer(kStatusQuery, kStatusReply);
  ASSERT_EQ(DfConnect(5), 1);
  printer.Answer(zdf_test::Framed("0$h") + "\x05", "\x6C");
  ASSERT_EQ(DfTrsHdr(0, 0, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(DfLastCmdOk(), 1);
  // A block longer than the trace's line buffer.
  const std::string header(250, 'H');
  ASSERT_EQ(DfSetHdr(0, header.c_str()), 1);
  const std::string wire = "\x18" + zdf_test::Framed("0$e") + kStatusQuery + zdf_test::Framed("0$h") + "\x05" +
                           zdf_test::Framed("0$f" + header + "\xFF");
  EXPECT_EQ(Hex(printer.WaitReceived(wire.size())), Hex(wire)) << "the wire is unchanged";
  ASSERT_EQ(DfDisconnect(), 1);
  // Closed with the link: what comes after is not traced.
  EXPECT_EQ(DfBel(), 0);

  std::vector<TraceLine> lines = ParseTrace(ReadFile(tracePath));
  // Compared with what the printer actually received, so a byte traced but not sent, or sent but
  // not traced, would show.
  EXPECT_EQ(Hex(Joined(lines, 'W')), Hex(printer.Received()));
  EXPECT_EQ(Hex(Joined(lines, 'R')), Hex(kStatusReply + "\x6C"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].escaped, "\\x18");
  // Escape bytes appear as \x1b, and the frame's closing backslash is doubled.
  EXPECT_EQ(lines[1].escaped, "\\x1bP0$e8E\\x1b\\\\");
  EXPECT_EQ(zdf::ThePrinter().Errors().Flags(), 0u) << zdf::ThePrinter().Errors().Text();

  // The next connect appends to the same file.
  printer.Answer(kStatusQuery, kStatusReply);
  ASSERT_EQ(DfConnect(5), 1);
  ASSERT_EQ(DfDisconnect(), 1);
  // A connect writes three blocks (the 0x18 byte, the "0$e" frame and the status query) and reads
  // the 28-byte reply one byte at a time, which adds 31 lines.
  EXPECT_EQ(ParseTrace(ReadFile(tracePath)).size(), lines.size() + 3 + kStatusReply.size());
  std::remove(tracePath.c_str());
}

TEST(TraceFile, EscapesEveryByteItCannotShowAndWritesItInHex) {
  zdf_test::TempConfigDir dir("");
  const std::string path = dir.Path() + "/escapes.log";
  zdf::TraceFile file;
  file.Open(path.c_str());
  ASSERT_TRUE(file.IsOpen());
  // The zero byte sits in the middle, so the record has to go by the count and not stop at a
  // terminator. The final space must survive just before the closing quote.
  const std::uint8_t bytes[] = {'A', '\\', '"', '\r', '\n', '\t', 0x1B, 0xFF, 0x00, '~', ' '};
  file.Record(zdf::TraceDirection::kRead, 0, bytes, sizeof bytes);
  file.Close();
  EXPECT_EQ(ReadFile(path),
            "1970-01-01T00:00:00.000000Z R 11 \"A\\\\\\\"\\r\\n\\t\\x1b\\xff\\x00~ \" 41 5C 22 0D 0A 09 1B FF 00 7E 20\n");
  std::remove(path.c_str());

  zdf::TraceFile none;
  none.Open("");
  EXPECT_FALSE(none.IsOpen());
  none.Open((dir.Path() + "/no-such-directory/trace.log").c_str());
  EXPECT_FALSE(none.IsOpen()) << "a file that cannot be opened leaves the trace off";
}

TEST(TraceFile, TimesAreUtcWithMicroseconds) {
  struct Case {
    std::int64_t micros;
    const char* text;
  };
  // The leap day of 2000 exists, while 2100 has none, so its day 60 is March 1. The value -1 needs
  // rounding down: cutting toward zero would give second 0 with a negative fraction instead of the
  // last microsecond of 1969.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000000Z"},
      {951782400LL * 1000000 + 123456, "2000-02-29T00:00:00.123456Z"},
      {1797966483LL * 1000000 + 7, "2026-12-22T19:08:03.000007Z"},
      {4107628799LL * 1000000 + 999999, "2100-03-01T23:59:59.999999Z"},
      {-1, "1969-12-31T23:59:59.999999Z"},
  };
  for (const Case& c : cases) {
    // A full time stamp takes 27 characters and the terminator.
    char text[32];
    zdf::FormatTraceTime(c.micros, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.micros;
  }
}

struct Event {
  zdf::TraceDirection direction;
  std::int64_t micros;
  std::string bytes;
};

// The context is the vector handed to SetTrace. The bytes are copied into a string, so an event
// stays valid after the hook returns and the buffer is used again.
void Record(void* context, zdf::TraceDirection direction, std::int64_t micros, const std::uint8_t* bytes,
            std::size_t count) {
  static_cast<std::vector<Event>*>(context)->push_back(
      Event{direction, micros, std::string(reinterpret_cast<const char*>(bytes), count)});
}

// The wall clock, because the hook's times count from 1970; a steady clock has no such fixed start
// to compare with.
std::int64_t WallMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(TraceHook, SeesEachBlockWrittenAndEachByteReadUntilItIsCleared) {
  PtyPrinter printer;
  zdf::Link link;
  std::vector<Event> events;
  // Set before the open, so the count of three below also shows that opening adds no events. The
  // vector must outlive the hook's use of it.
  link.SetTrace(&Record, &events);
  ASSERT_EQ(link.Open(zdf_test::SerialSettingsFor(printer.SlavePath())), 1);
  printer.Answer("ask", "ok");
  const std::int64_t before = WallMicros();
  ASSERT_EQ(link.WriteBlock("ask", 3), 1);
  std::uint8_t byte = 0;
  ASSERT_EQ(link.ReadByte(&byte), 1);
  ASSERT_EQ(link.ReadByte(&byte), 1);
  const std::int64_t after = WallMicros();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].direction, zdf::TraceDirection::kWritten);
  EXPECT_EQ(events[0].bytes, "ask");
  EXPECT_EQ(events[1].direction, zdf::TraceDirection::kRead);
  EXPECT_EQ(events[1].bytes + events[2].bytes, "ok");
  for (const Event& e : events) {
    // One millisecond of slack on either side absorbs small differences between the two clock
    // readings.
    EXPECT_GE(e.micros, before - 1000);
    EXPECT_LE(e.micros, after + 1000);
  }
  EXPECT_LE(events[0].micros, events[2].micros);

  // A read that fails hands nothing on; nor does anything once cleared.
  ASSERT_EQ(link.SetReadTimeouts(50, 0), 1);
  EXPECT_EQ(link.ReadByte(&byte), 0);
  link.SetTrace(nullptr, nullptr);
  ASSERT_EQ(link.WriteBlock("more", 4), 1);
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(link.Close(), 1);
}

}  // namespace
