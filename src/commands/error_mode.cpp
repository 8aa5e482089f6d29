// The printer's error-handling mode "#e": setting it, setting it and reading
// the answer, and reading an answer the printer sends by itself.
#include <cstdint>
#include <cstring>

#include "core/printer.h"
#include "protocol/frame.h"
#include "protocol/payload.h"
#include "protocol/query_limits.h"
#include "protocol/reply.h"
#include "protocol/reply_numbers.h"

namespace zdf {
namespace {

int SendErrorMode(Link& link, std::uint32_t mode) {
  char buffer[8];
  Payload p(buffer, sizeof buffer);
  p.Number(mode).Text("#e");
  return SendCommand(link, p.Text());
}

// The shared decoding of an error-handling-mode reply: the number after the
// first 'P', then the two characters after the first 'Z' that follows it.
int DecodeModeReply(const std::uint8_t* reply, std::uint8_t* number, std::uint8_t* statusChar1,
                    std::uint8_t* statusChar2) {
  const char* p = std::strchr(reinterpret_cast<const char*>(reply), 'P');
  if (p == nullptr) return 0;
  std::int32_t value = 0;
  ReadWhole(p + 1, &value);
  *number = static_cast<std::uint8_t>(value);
  const char* z = std::strchr(p + 1, 'Z');
  if (z == nullptr || z[1] == '\0') return 0;
  *statusChar1 = static_cast<std::uint8_t>(z[1]);
  if (z[2] == '\0') return 0;
  *statusChar2 = static_cast<std::uint8_t>(z[2]);
  return 1;
}

}  // namespace

int FiscalPrinter::SErMStd(std::uint32_t errorMode) { return SendErrorMode(link_, errorMode); }

int FiscalPrinter::SErMExt(std::uint8_t* errorMode, std::uint8_t* statusChar1, std::uint8_t* statusChar2) {
  *statusChar1 = 0;
  *statusChar2 = 0;
  std::uint8_t mode = *errorMode;
  if (!SendErrorMode(link_, mode)) return 0;
  // Modes 0 and 1 get no reply.
  if (mode < 2) {
    *errorMode = 255;
    return 1;
  }
  std::uint8_t reply[reply_limit::kErrorMode + 2];
  if (ReadFrame(link_, reply, reply_limit::kErrorMode) < 0) return 0;
  return DecodeModeReply(reply, errorMode, statusChar1, statusChar2);
}

int FiscalPrinter::SErSts(std::uint8_t* statusNumber, std::uint8_t* statusChar1, std::uint8_t* statusChar2) {
  std::uint8_t reply[reply_limit::kErrorMode + 2];
  if (ReadFrame(link_, reply, reply_limit::kErrorMode) < 0) return 0;
  return DecodeModeReply(reply, statusNumber, statusChar1, statusChar2);
}

}  // namespace zdf
