// The printer object as loading leaves it, and the guarded line settings.
#include <gtest/gtest.h>

#include <cstring>

#include "core/printer.h"
#include "link/comm_types.h"
#include "protocol/polish_letters.h"

using zdf::ThePrinter;

namespace {

// Reads the shared printer object as loading left it, so no earlier test in the same process may
// have changed its settings.
TEST(PrinterObject, LoadingOpensNothingAndPreparesTheDefaults) {
  zdf::FiscalPrinter& p = ThePrinter();
  EXPECT_EQ(p.errorFlags, 0u);
  EXPECT_EQ(p.stateFlags, zdf::STATE_TRACE | zdf::STATE_CONFIGURED);
  EXPECT_STREQ(p.lastError, "");
  EXPECT_EQ(p.portHandle, zdf::kNullPort);
  EXPECT_EQ(p.socketHandle, 0);
  EXPECT_EQ(p.isRemote, 0u);
  EXPECT_EQ(p.remoteReadTimeout, 0);
  EXPECT_EQ(p.remoteWriteTimeout, 0);
  EXPECT_EQ(0, std::memcmp(p.winPolishChars, zdf::kWinPolishChars, 18));
  EXPECT_EQ(0, std::memcmp(p.mazPolishChars, zdf::kMazPolishChars, 18));

  const zdf::DeviceControlBlock& c = p.commConfig;
  EXPECT_EQ(c.DCBlength, 28u);
  EXPECT_EQ(c.BaudRate, 9600u);
  EXPECT_EQ(c.flags, zdf::dcb::kOutX);
  EXPECT_EQ(c.ByteSize, 8);
  EXPECT_EQ(c.Parity, 0);
  EXPECT_EQ(c.StopBits, 0);
  EXPECT_EQ(c.XonChar, 0x11);
  EXPECT_EQ(c.XoffChar, 0x13);
  const zdf::SerialTimeouts& t = p.commTimeouts;
  EXPECT_EQ(t.ReadIntervalTimeout, 400u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 4u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 5000u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 8u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 4u);
}

TEST(LineSettings, SettersAcceptOnlyTheirTables) {
  zdf::FiscalPrinter& p = ThePrinter();
  // The result gathers one bit per kind of refused setting, and later good values do not clear it:
  // 0x1 for the rate, 0x2 parity, 0x4 stop bits, 0x8 byte size. Here 57600 is refused, so the rate
  // stays 9600.
  EXPECT_EQ(p.SetBaudRate(57600), 0x1u);
  EXPECT_EQ(p.commConfig.BaudRate, 9600u);
  EXPECT_EQ(p.SetBaudRate(115200), 0x1u);
  EXPECT_EQ(p.SetBaudRate(256000), 0x1u);
  EXPECT_EQ(p.commConfig.BaudRate, 256000u);
  // The write time-out constant follows the rate at the next SetDefaults only.
  EXPECT_EQ(p.commTimeouts.WriteTotalTimeoutConstant, 4u);

  EXPECT_EQ(p.SetParity(2), 0x1u);
  EXPECT_EQ(p.commConfig.Parity, 2);
  EXPECT_NE(p.commConfig.flags & zdf::dcb::kParity, 0u);
  // Parity 5 is refused: the result grows from 0x1 to 0x3 and the earlier value 2 stays.
  EXPECT_EQ(p.SetParity(5), 0x3u);
  EXPECT_EQ(p.commConfig.Parity, 2);
  // Parity 0 is accepted and clears the parity flag, yet the result still shows the earlier
  // refusal.
  EXPECT_EQ(p.SetParity(0), 0x3u);
  EXPECT_EQ(p.commConfig.flags & zdf::dcb::kParity, 0u);

  EXPECT_EQ(p.SetStopBits(1), 0x3u);
  EXPECT_EQ(p.commConfig.StopBits, 1);
  EXPECT_EQ(p.SetStopBits(3), 0x7u);
  // The fourth refusal completes 0xF, which the accepted size 7 below leaves unchanged.
  EXPECT_EQ(p.SetByteSize(0), 0xFu);
  EXPECT_EQ(p.commConfig.ByteSize, 8);
  EXPECT_EQ(p.SetByteSize(7), 0xFu);
  EXPECT_EQ(p.commConfig.ByteSize, 7);
  EXPECT_STREQ(p.lastError, "");

  // SetDefaults brings the one configuration back and keeps the platform's bits.
  p.commConfig.flags |= 0x80000000u;
  // Restoring the defaults does not clear the refusal bits, so the result is still 0xF.
  EXPECT_EQ(p.SetDefaults(), 0xFu);
  EXPECT_EQ(p.commConfig.BaudRate, 9600u);
  EXPECT_EQ(p.commConfig.ByteSize, 8);
  EXPECT_EQ(p.commConfig.flags, zdf::dcb::kOutX | 0x80000000u);
}

}  // namespace
