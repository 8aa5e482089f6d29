// The serial channel of one link: the COM port, the printer's line settings
// put on it while it is open, and the port's own settings to give back.
// Platform calls go through serial_os.
#ifndef ZORBIKDF_LINK_SERIAL_CHANNEL_H
#define ZORBIKDF_LINK_SERIAL_CHANNEL_H

#include <cstdint>

#include "link/channel.h"
#include "os/comm_types.h"
#include "link/link_settings.h"
#include "link/link_state.h"
#include "link/receive_buffer.h"
#include "os/serial_os.h"

namespace zdf {

class SerialChannel final : public Channel {
 public:
  // Reports into state, which must outlive the channel.  Opens nothing.
  explicit SerialChannel(LinkState& state);

  // Opens settings.device and puts the printer's line on it; portNumber only
  // names the port in the failure text.
  int Open(const SerialSettings& settings, int portNumber);

  ChannelKind Kind() const override { return ChannelKind::kSerial; }
  // Gives the port back with the settings it had.
  int Close() override;
  int ReadByte(std::uint8_t* byte, std::size_t upTo, std::uint32_t waitMs) override;
  int WriteBlock(const void* data, std::uint32_t count, std::uint32_t* sent) override;
  // The constant and multiplier of the read, and the constant of the write.
  std::uint32_t ReadTimeoutMs() const override;
  std::uint32_t WriteTimeoutMs() const override { return timeouts_.WriteTotalTimeoutConstant; }
  int ClearInput() override;
  int ClearOutput() override;
  int SetReadTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) override;

  // The port's own settings: saved at open, replaced by the printer's, put
  // back at close.
  int SaveCommSettings();
  int ApplyCommSettings();
  int RestoreCommSettings();

  PortHandle Handle() const { return port_.handle; }
  const DeviceControlBlock& Config() const { return config_; }
  const SerialTimeouts& Timeouts() const { return timeouts_; }

 private:
  // Tests reach the handle, to hand the backend values no open gives.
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
