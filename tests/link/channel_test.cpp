// A channel of a kind the link does not know, made by the program itself,
// carries the printer's commands through the channel interface alone: the
// same bytes go out, replies come back through the same frame reader, and
// its failures reach the fault record the faces read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/printer.h"
#include "link/channel.h"
#include "link/link.h"
#include "support/command_frame.h"

namespace {

// Bytes in memory: what the printer will answer, and every block written.
class MemoryChannel final : public zdf::Channel {
 public:
  explicit MemoryChannel(zdf::LinkState& state) : state_(state) {}

  zdf::ChannelKind Kind() const override { return zdf::ChannelKind::kInProcess; }
  int Close() override {
    ++closes;
    return 1;
  }
  int ReadByte(std::uint8_t* byte, std::size_t, std::uint32_t) override {
    if (next_ == answer.size()) {
      state_.Fail(zdf::LinkFaultKind::kReadTimeout, zdf::kNoError, zdf::error_value::kReadFailed, "nothing to read");
      return 0;
    }
    *byte = static_cast<std::uint8_t>(answer[next_++]);
    return 1;
  }
  int WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) override {
    blocks.emplace_back(static_cast<const char*>(data), count);
    *sent = count;
    return 1;
  }
  std::uint32_t ReadTimeoutMs() const override { return 1234; }
  std::uint32_t WriteTimeoutMs() const override { return 56; }

  std::string answer;
  std::vector<std::string> blocks;
  int closes = 0;

 private:
  zdf::LinkState& state_;
  std::size_t next_ = 0;
};

const std::string kStatusQuery = "\x1BP0#s\x1B\\";
const std::string kStatusReply = "\x1BP1;0;0;0;0;0;0;0;1/0/0/0/\x1B\\";

TEST(InProcessChannel, CarriesACommandAndItsReplyThroughTheLink) {
  zdf::FiscalPrinter printer;
  zdf::Link& link = printer.GetLink();
  MemoryChannel channel(link.State());
  std::vector<std::string> traced;
  link.SetTrace(
      [](void* context, zdf::TraceDirection direction, std::int64_t, const std::uint8_t* bytes, std::size_t count) {
        if (direction == zdf::TraceDirection::kWritten) {
          static_cast<std::vector<std::string>*>(context)->emplace_back(reinterpret_cast<const char*>(bytes), count);
        }
      },
      &traced);
  ASSERT_EQ(link.Use(channel, "memory"), 1);
  EXPECT_EQ(link.Kind(), zdf::ChannelKind::kInProcess);
  EXPECT_STREQ(link.Target(), "memory");
  EXPECT_NE(link.StateFlags() & zdf::STATE_OPEN, 0u);
  // The faces wait as long as the channel in use says, not as a setting said.
  EXPECT_EQ(link.ReadTimeoutMs(), 1234u);
  EXPECT_EQ(link.WriteTimeoutMs(), 56u);

  channel.answer = kStatusReply;
  std::uint8_t reply[64] = {};
  const std::int32_t count = printer.FStRq(reply);
  ASSERT_EQ(count, static_cast<std::int32_t>(kStatusReply.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply), static_cast<std::size_t>(count)), kStatusReply);
  ASSERT_EQ(channel.blocks.size(), 1u);
  EXPECT_EQ(channel.blocks[0], kStatusQuery);
  EXPECT_EQ(traced, channel.blocks) << "the link traces whatever channel carries it";

  // A command of the receipt family goes out framed exactly as on a port.
  ASSERT_EQ(printer.TrsExitCancel(), 1);
  ASSERT_EQ(channel.blocks.size(), 2u);
  EXPECT_EQ(zdf_test::Shown(channel.blocks[1]), zdf_test::Shown(zdf_test::Framed("0$e")));
}

TEST(InProcessChannel, ReportsItsFailuresWhereTheFacesReadThemAndIsLetGoAtClose) {
  zdf::FiscalPrinter printer;
  zdf::Link& link = printer.GetLink();
  MemoryChannel channel(link.State());
  ASSERT_EQ(link.Use(channel, "memory"), 1);

  std::uint8_t reply[64] = {};
  EXPECT_EQ(printer.FStRq(reply), -1);
  EXPECT_EQ(link.Fault().kind, zdf::LinkFaultKind::kReadTimeout);
  EXPECT_STREQ(link.Errors().Text(), "nothing to read");

  // Only a serial line has buffers and read time-outs of its own.
  EXPECT_EQ(link.ClearInput(), 0);
  EXPECT_EQ(link.ClearOutput(), 0);
  EXPECT_EQ(link.SetReadTimeouts(10, 0), 0);

  EXPECT_EQ(link.Close(), 1);
  EXPECT_EQ(channel.closes, 1);
  EXPECT_EQ(link.StateFlags() & zdf::STATE_OPEN, 0u);
  // Closed, the link holds no pointer to a channel that may be gone.
  EXPECT_EQ(link.Kind(), zdf::ChannelKind::kSerial);
}

}  // namespace
