// The serial channel of one link: the COM port, the printer's line settings
// put on it while it is open, and the port's own settings to give back.
// Platform calls go through serial_os.
#ifndef ZORBIKDF_LINK_SERIAL_CHANNEL_H
#define ZORBIKDF_LINK_SERIAL_CHANNEL_H

#include <cstdint>

#include "link/comm_types.h"
#include "link/link_settings.h"
#include "link/link_state.h"
#include "link/receive_buffer.h"
#include "link/serial_os.h"

namespace zdf {

class SerialChannel {
 public:
  // Reports into state, which must outlive the channel.  Prepares the line
  // settings; opens nothing.
  explicit SerialChannel(LinkState& state);
  SerialChannel(const SerialChannel&) = delete;
  SerialChannel& operator=(const SerialChannel&) = delete;

  // Opens settings.device and puts the printer's line on it; portNumber only
  // names the port in the failure text.
  int Open(const SerialSettings& settings, int portNumber);
  // Gives the port back with the settings it had.
  int Close();
  // One byte, from what an earlier read kept or from the port; a read from
  // the port takes at most upTo bytes.
  int ReadByte(std::uint8_t* byte, std::size_t upTo);
  // *sent receives the bytes that went out, whatever the result.
  int WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent);

  // The port's own settings: saved at open, replaced by the printer's, put
  // back at close.
  int SaveCommSettings();
  int ApplyCommSettings();
  int RestoreCommSettings();

  int ClearInBuff();
  int ClearOutBuff();
  int SetRTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs);

  // The printer's one line configuration and the setters that guard it; each
  // returns the error mask.
  std::uint32_t SetDefaults();
  std::uint32_t SetBaudRate(std::uint32_t rate);
  std::uint32_t SetParity(std::uint8_t code);
  std::uint32_t SetStopBits(std::uint8_t code);
  std::uint32_t SetByteSize(std::uint8_t size);

  PortHandle Handle() const { return port_.handle; }
  const DeviceControlBlock& Config() const { return config_; }
  const SerialTimeouts& Timeouts() const { return timeouts_; }

 private:
  // Tests reach the handle and the line record, to hand the backend values
  // no open gives.
  friend struct TestAccess;

  LinkState& state_;
  serial_os::Port port_;
  DeviceControlBlock config_{};
  SerialTimeouts timeouts_{};
  DeviceControlBlock saved_{};
  SerialTimeouts savedTimeouts_{};
  serial_os::LineSnapshot savedLine_;
  SerialSettings settings_;
  ReceiveBuffer received_;
};

}  // namespace zdf

#endif
