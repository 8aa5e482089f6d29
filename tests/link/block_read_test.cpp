// Replies are read in blocks and handed out byte by byte, exactly as reads
// of one byte each would: what follows a reply's closing pair is there for
// the next read and gone wherever unread input has always been dropped.
// The same cases run over a pseudo-terminal and over TCP.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "link/link.h"
#include "protocol/reply.h"
#include "support/pty_printer.h"
#include "support/settings_for.h"
#include "support/tcp_peer.h"

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The far end of a link, on either kind of line.
class Far {
 public:
  virtual ~Far() = default;
  virtual zdf::LinkSettings Settings() = 0;
  virtual void Send(const std::string& bytes) = 0;
  virtual void Answer(const std::string& request, const std::string& reply) = 0;
  virtual bool Serial() const = 0;
};

class PtyFar : public Far {
 public:
  zdf::LinkSettings Settings() override { return zdf_test::SerialSettingsFor(pty_.SlavePath()); }
  void Send(const std::string& bytes) override { pty_.Send(bytes); }
  void Answer(const std::string& request, const std::string& reply) override { pty_.Answer(request, reply); }
  bool Serial() const override { return true; }

 private:
  zdf_test::PtyPrinter pty_;
};

class TcpFar : public Far {
 public:
  zdf::LinkSettings Settings() override { return zdf_test::TcpSettingsFor("127.0.0.1", peer_.Port()); }
  void Send(const std::string& bytes) override {
    peer_.WaitConnections(1);
    peer_.Send(bytes);
  }
  void Answer(const std::string& request, const std::string& reply) override { peer_.Answer(request, reply); }
  bool Serial() const override { return false; }

 private:
  zdf_test::TcpPeer peer_;
};

enum class LineKind { kPty, kTcp };

class BlockRead : public ::testing::TestWithParam<LineKind> {
 protected:
  void SetUp() override {
    if (GetParam() == LineKind::kPty) {
      far_ = std::make_unique<PtyFar>();
    } else {
      far_ = std::make_unique<TcpFar>();
    }
    Open();
  }
  void TearDown() override { link_.Close(); }

  void Open() {
    zdf::LinkSettings settings = far_->Settings();
    settings.serial.readConstantMs = 300;
    settings.serial.readMultiplierMs = 0;
    settings.remote.readTimeout = 300;
    ASSERT_EQ(link_.Open(settings), 1);
  }

  // Sends bytes and waits until they are surely at the link.
  void Arrive(const std::string& bytes) {
    far_->Send(bytes);
    Pause(100);
  }

  // One reply as ReadFrame gives it, or "-1" when none could be read.
  std::string Reply(std::int32_t limit = 64) {
    std::uint8_t buffer[130];
    std::int32_t n = zdf::ReadFrame(link_, buffer, limit);
    if (n < 0) return "-1";
    return std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
  }

  std::unique_ptr<Far> far_;
  zdf::Link link_;
};

TEST_P(BlockRead, WhatFollowsAClosingPairIsServedToTheNextRead) {
  Arrive("\x1BPA\x1B\\\x1BPB\x1B\\tail");
  EXPECT_EQ(Reply(), "\x1BPA\x1B\\");
  EXPECT_EQ(Reply(), "\x1BPB\x1B\\");
  // A read that its limit ends leaves the rest for the next one.
  EXPECT_EQ(Reply(1), "ta");
  EXPECT_EQ(Reply(1), "il") << "the bytes come in their order";
  EXPECT_EQ(link_.Errors().Flags(), 0u) << link_.Errors().Text();
}

TEST_P(BlockRead, UnreadBytesAreDroppedBeforeAWrite) {
  Arrive("\x1BPA\x1B\\stale");
  ASSERT_EQ(Reply(), "\x1BPA\x1B\\");
  far_->Answer("ask", "\x1BPfresh\x1B\\");
  ASSERT_EQ(link_.WriteBlock("ask", 3), 1);
  EXPECT_EQ(Reply(), "\x1BPfresh\x1B\\");
}

TEST_P(BlockRead, UnreadBytesAreDroppedByAClose) {
  Arrive("\x1BPA\x1B\\\x1BPold\x1B\\");
  ASSERT_EQ(Reply(), "\x1BPA\x1B\\");
  ASSERT_EQ(link_.Close(), 1);
  Open();
  EXPECT_EQ(Reply(), "-1") << "nothing of the old link is read";
}

TEST_P(BlockRead, ClearInBuffDropsUnreadBytesOfASerialLinkOnly) {
  Arrive("\x1BPA\x1B\\kept");
  ASSERT_EQ(Reply(), "\x1BPA\x1B\\");
  if (far_->Serial()) {
    EXPECT_EQ(link_.ClearInput(), 1);
    Arrive("\x1BPnew\x1B\\");
    EXPECT_EQ(Reply(), "\x1BPnew\x1B\\");
  } else {
    EXPECT_EQ(link_.ClearInput(), 0);
    Arrive("\x1B\\");
    EXPECT_EQ(Reply(), "kept\x1B\\");
  }
}

TEST_P(BlockRead, EachByteHasItsOwnTimeOut) {
  // Three gaps of 200 ms, together longer than the 300 ms a byte may take.
  std::thread drip([this] {
    for (const char* piece : {"\x1BP", "A", "B", "\x1B\\"}) {
      far_->Send(piece);
      Pause(200);
    }
  });
  EXPECT_EQ(Reply(), "\x1BPAB\x1B\\");
  drip.join();
  // And a gap longer than it still ends the read.
  Arrive("\x1BPA");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Reply(), "-1");
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 280);
  EXPECT_LT(ms, 1500);
  EXPECT_STREQ(link_.Errors().Text(), "Error: ReadByte() . . .\nPossible timeout.");
}

INSTANTIATE_TEST_SUITE_P(Lines, BlockRead, ::testing::Values(LineKind::kPty, LineKind::kTcp),
                         [](const ::testing::TestParamInfo<LineKind>& line) {
                           return line.param == LineKind::kPty ? std::string("Pty") : std::string("Tcp");
                         });

}  // namespace
