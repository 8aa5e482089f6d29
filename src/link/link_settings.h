// Everything a link is opened from, gathered in one record, so that a link
// can be opened without any file; and the one reader that fills it from the
// configuration file the way DfConnect reads it (legacy behaviour, kept).
#ifndef ZORBIKDF_LINK_LINK_SETTINGS_H
#define ZORBIKDF_LINK_LINK_SETTINGS_H

#include <cstddef>
#include <cstdint>

#include "os/config.h"
#include "link/remote_settings.h"

namespace zdf {

constexpr std::size_t kDeviceSize = 256;
constexpr std::size_t kTraceFileSize = 256;

struct SerialSettings {
  // A device path on POSIX, "\\.\COMn" on Windows.
  char device[kDeviceSize] = {};
  // The total read time-out of each byte: constant plus multiplier, in ms.
  std::uint32_t readConstantMs = 5000;
  std::uint32_t readMultiplierMs = 4;
  // The total write time-out of a block: constant plus multiplier per byte,
  // in ms (8 per byte and 4: the legacy line's values at 9600 baud, kept).
  std::uint32_t writeConstantMs = 4;
  std::uint32_t writeMultiplierMs = 8;
};

struct LinkSettings {
  enum class Kind { kSerial, kTcp };
  Kind kind = Kind::kSerial;
  // The COMn these settings came from, for the legacy texts; 0 for none.
  int portNumber = 0;
  SerialSettings serial;
  RemoteSettings remote;
  // A file every block written and every byte read is appended to while the
  // link is open; empty for none.
  char traceFile[kTraceFileSize] = {};
};

// What the configuration file says about COM<portNumber>: section [COMn]
// (keys "Remote", "Device", "RemCom*", "Rem*Timeout") and [COMMON] (the
// time-outs and "TraceFile"), read afresh, in one reading of the file.  False, with *out untouched, when portNumber is outside 1..255.  A
// remote port whose TCP port the file may not give keeps port 0, so that
// opening it fails without a connection tried (legacy behaviour, kept).
bool ReadLinkSettings(int portNumber, LinkSettings* out);

}  // namespace zdf

#endif
