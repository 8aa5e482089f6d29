// Opening and closing the link, the single control bytes, and the two fixed
// queries for the fiscal status and the printer's last error number.
#include <cstdint>

#include "core/printer.h"
#include "protocol/frame.h"
#include "protocol/query_limits.h"
#include "protocol/reply.h"
#include "protocol/reply_numbers.h"

namespace zdf {
namespace {

namespace ev = error_value;

constexpr std::uint8_t kEnq = 0x05;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kCan = 0x18;

// "Błąd zapisu do portu..." and "Błąd odczytu z portu..." in Windows-1250.
constexpr char kWriteFailed[] = "B\xB3\xB9" "d zapisu do portu...";
constexpr char kReadFailed[] = "B\xB3\xB9" "d odczytu z portu...";

}  // namespace

int FiscalPrinter::Connect(std::uint32_t portNumber) {
  if (!link_.OpenPort(static_cast<int>(portNumber & 0xFFu))) return 0;
  return StartSession();
}

int FiscalPrinter::Connect(const LinkSettings& settings) {
  if (!link_.Open(settings)) return 0;
  return StartSession();
}

int FiscalPrinter::StartSession() {
  if (!link_.WriteBlock(&kCan, 1)) return 0;
  // A receipt left open by an earlier run is cancelled; the printer's verdict
  // on that does not matter.
  SendCommand(link_, "0$e");
  std::uint8_t reply[reply_limit::kStatus + 2];
  return FStRq(reply) >= 0 ? 1 : 0;
}

int FiscalPrinter::Disconnect() {
  link_.Close();
  return 1;
}

bool FiscalPrinter::Enquire(std::uint8_t* status) {
  if (!link_.WriteBlock(&kEnq, 1)) return false;
  return link_.ReadByte(status) != 0;
}

std::uint32_t FiscalPrinter::ENQ() {
  std::uint8_t status = 0;
  if (!Enquire(&status)) return 0xFF;
  return (status & 0xF0u) == 0x60u ? (status & 0x0Fu) : status;
}

int FiscalPrinter::LastCmdOk() {
  std::uint8_t status = 0;
  // Without a status byte nobody confirmed the command: that is no success,
  // even though ENQ's failure value 0xFF has the "executed" bit set.
  if (!Enquire(&status)) return 0;
  if ((status & 0x04u) != 0) return 1;
  link_.Errors().RecordError(ev::kCommandFailed, "Error executing last command. . .");
  return 0;
}

std::uint32_t FiscalPrinter::DLE() {
  if (!link_.WriteBlock(&kDle, 1)) {
    link_.Errors().RecordError(ev::kNoCommunication, "Cannot communicate with printer. . .");
    return 0xFF;
  }
  std::uint8_t reply = 0;
  if (!link_.ReadByte(&reply)) return 0xFF;
  return reply;
}

int FiscalPrinter::Bel() { return link_.WriteBlock(&kBel, 1); }

int FiscalPrinter::CAN() { return link_.WriteBlock(&kCan, 1); }

std::int32_t FiscalPrinter::FStRq(std::uint8_t* replyBuffer) {
  if (!link_.WriteBlock(kStatusQuery, FixedLength(kStatusQuery))) {
    link_.Errors().RecordError(ev::kQueryWriteFailed, kWriteFailed);
  }
  return ReadFrame(link_, replyBuffer, reply_limit::kStatus);
}

std::uint32_t FiscalPrinter::ErNRq() {
  if (!link_.WriteBlock(kErrorNumberQuery, FixedLength(kErrorNumberQuery))) {
    link_.Errors().RecordError(ev::kQueryWriteFailed, kWriteFailed);
    return 0xFF;
  }
  std::uint8_t reply[reply_limit::kErrorNumber + 2];
  std::int32_t count = ReadFrame(link_, reply, reply_limit::kErrorNumber);
  if (count < 0) {
    link_.Errors().RecordError(ev::kReadFailed, kReadFailed);
    return 0xFF;
  }
  if (count <= kReplyFieldsAt) return 0xFF;
  std::uint16_t cursor = 0;
  return ParseReplyNumber(&cursor, reinterpret_cast<const char*>(reply) + kReplyFieldsAt) & 0xFFu;
}

}  // namespace zdf
