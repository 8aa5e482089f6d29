// The queries, each read strictly: the clock, the identity, the fiscal status
// (decoded and raw), the error-handling mode's reply, and a raw command.
#include <cstdio>
#include <cstring>

#include "handle/arguments.h"
#include "handle/exchange.h"
#include "handle/fiscal_status.h"
#include "protocol/frame.h"
#include "protocol/printer_year.h"
#include "protocol/query_limits.h"

using namespace zdf::handle;
namespace strict = zdf::strict;
namespace reply_limit = zdf::reply_limit;

namespace {

// A text of the reply in UTF-8 into out; a byte of no character in the
// handle's code page is no text the printer meant, and a text that does not
// fit is a reply the caller's record cannot hold.
int ReplyText(zdf_printer* printer, const char* what, const Reply& reply, const strict::Body& text, const char* name,
              char* out, std::size_t size) {
  strict::Problem problem{};
  // An index below the length marks a byte that has no character; otherwise the whole text can be
  // converted.
  const std::size_t unmapped = FirstUnmappedByte(text.text, text.length, printer->codepage);
  // The position in the message counts from the start of the reply, not of the text: a text at
  // offset 10 whose fourth byte is bad is reported as byte 13.
  if (unmapped < text.length) {
    std::snprintf(problem.text, sizeof problem.text, "byte %zu: 0x%02X in the %s is no character of %s",
                  text.offset + unmapped, static_cast<unsigned char>(text.text[unmapped]), name,
                  printer->codepage == zdf::CodePage::kMazovia ? "Mazovia" : "Windows-1250");
    return Malformed(printer, what, reply, problem);
  }
  // Conversion fails when the UTF-8 form outgrows out. The message names size - 1 because one byte
  // goes to the terminating zero, so a field of 20 bytes is reported as holding 19.
  if (FromPrinterText(text.text, text.length, printer->codepage, out, size)) return ZDF_OK;
  std::snprintf(problem.text, sizeof problem.text, "byte %zu: the %s is longer than %zu bytes of UTF-8", text.offset,
                name, size - 1);
  return Malformed(printer, what, reply, problem);
}

// The answer of the error-handling mode, once sent says whether what asked
// for it went out (1 when nothing needed to).
int ModeReply(zdf_printer* printer, const char* what, int sent, unsigned* number, char* status1, char* status2) {
  // The array is two bytes longer than the limit given to Reply. The other queries here keep the
  // same margin, and zdf_raw takes it off the caller's size.
  std::uint8_t bytes[reply_limit::kErrorMode + 2];
  Reply reply{bytes, reply_limit::kErrorMode, 0, {}};
  strict::ModeReply mode{};
  int result = FinishQuery(printer, what, sent, strict::CheckSum::kStandard, &reply,
                           [&mode](const strict::Body& body, strict::Problem* problem) {
                             return strict::ReadModeReply(body, &mode, problem);
                           });
  // The caller's three variables are written only after the whole reply was accepted, so a failure
  // leaves them as they were.
  if (result != ZDF_OK) return result;
  *number = static_cast<unsigned>(mode.number);
  *status1 = mode.status1;
  *status2 = mode.status2;
  return ZDF_OK;
}

}  // namespace

extern "C" {

int zdf_get_clock(zdf_printer* printer, zdf_datetime* now) {
  static const char kWhat[] = "\"#c\" (clock query)";
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, now, "now")) return ZDF_E_ARGUMENT;
  std::uint8_t bytes[reply_limit::kClock + 2];
  Reply reply{bytes, reply_limit::kClock, 0, {}};
  strict::Clock clock{};
  // The query goes out while the arguments of FinishQuery are evaluated, and its result arrives
  // there as sent. The pointer check has to stay above this, or a bad call would still reach the
  // printer.
  int result = FinishQuery(printer, kWhat, printer->core.SendClockQuery(), strict::CheckSum::kStandard, &reply,
                           [&clock](const strict::Body& body, strict::Problem* problem) {
                             return strict::ReadClock(body, &clock, problem);
                           });
  // Only the fields down to the minute are taken from the reply, so the seconds are handed out as
  // 0.
  if (result != ZDF_OK) return result;
  *now = zdf_datetime{zdf::FullYear(clock.year), clock.month, clock.day, clock.hour, clock.minute, 0};
  return ZDF_OK;
}

int zdf_identity_query(zdf_printer* printer, zdf_identity* identity) {
  static const char kWhat[] = "\"#v\" (identity query)";
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, identity, "identity")) return ZDF_E_ARGUMENT;
  std::uint8_t bytes[reply_limit::kIdentity + 2];
  Reply reply{bytes, reply_limit::kIdentity, 0, {}};
  strict::Identity id{};
  // Unlike the clock query, this reply is read with CheckSum::kNone.
  int result = FinishQuery(printer, kWhat, printer->core.SendIdentityQuery(), strict::CheckSum::kNone, &reply,
                           [&id](const strict::Body& body, strict::Problem* problem) {
                             return strict::ReadIdentity(body, &id, problem);
                           });
  if (result != ZDF_OK) return result;
  // Both texts are converted into a local record first. If the model is fine but the version is
  // not, the caller's record stays untouched instead of being half filled.
  zdf_identity out{};
  result = ReplyText(printer, kWhat, reply, id.model, "model", out.type, sizeof out.type);
  if (result == ZDF_OK)
    result = ReplyText(printer, kWhat, reply, id.version, "version", out.version, sizeof out.version);
  if (result == ZDF_OK) *identity = out;
  return result;
}

int zdf_fiscal_status_query(zdf_printer* printer, zdf_fiscal_status* status) {
  static const char kWhat[] = "\"0#s\" (fiscal status query)";
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, status, "status")) return ZDF_E_ARGUMENT;
  StatusReading reading;
  int result = ReadFiscalStatus(printer, kWhat, &reading);
  if (result != ZDF_OK) return result;
  const strict::FiscalStatus& s = reading.status;
  // Starts zeroed, so the rates and totals beyond the count the printer gave read as 0.
  zdf_fiscal_status out{};
  // The fifth number of the reply is not one the status carries.
  static const std::size_t kFields[8] = {0, 1, 2, 3, 5, 6, 7, 8};
  // Skips index 4 of the reply: out.fields[3] comes from s.fields[3], but out.fields[4] comes from
  // s.fields[5], and so on up to out.fields[7] from s.fields[8].
  for (std::size_t i = 0; i < 8; ++i) out.fields[i] = s.fields[kFields[i]];
  out.rate_count = static_cast<unsigned>(s.rateCount);
  for (std::size_t i = 0; i < s.rateCount; ++i) out.rates[i] = s.rates[i];
  out.counter = s.counter;
  // There is one total more than there are rates, hence <= here against < above: with 3 rates,
  // rates 0 to 2 and totals 0 to 3 are copied.
  for (std::size_t i = 0; i <= s.rateCount; ++i) out.totals[i] = s.totals[i];
  out.cash = s.cash;
  result = ReplyText(printer, kWhat, reading.reply, s.finalText, "final text", out.final_text, sizeof out.final_text);
  // The final text is the last thing that can fail, and the caller's record is filled only once it
  // has been converted.
  if (result == ZDF_OK) *status = out;
  return result;
}

int zdf_fiscal_status_raw(zdf_printer* printer, unsigned char* buffer, size_t size, size_t* length) {
  static const char kWhat[] = "\"0#s\" (fiscal status query)";
  constexpr std::size_t kMost = reply_limit::kStatus + 1;
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, buffer, "buffer") || !PointerArgument(printer, length, "length")) {
    return ZDF_E_ARGUMENT;
  }
  // The size is judged against the longest reply possible, before anything is sent, so a short
  // buffer is refused even if the actual reply would have fitted.
  if (size < kMost) return Fail(printer, ZDF_E_ARGUMENT, "size: %zu, the reply may have %zu bytes", size, kMost);
  std::uint8_t bytes[reply_limit::kStatus + 2];
  Reply reply{bytes, reply_limit::kStatus, 0, {}};
  // The reader passed here accepts any body, so a reply whose layout the strict reader would
  // refuse still reaches the caller.
  int result = FinishQuery(printer, kWhat, printer->core.SendStatusQuery(), strict::CheckSum::kNone, &reply,
                           [](const strict::Body&, strict::Problem*) { return true; });
  if (result != ZDF_OK) return result;
  // The raw reply is handed out as it came; only a counter read from a
  // reply of the strict layout is kept for the next receipt's check.
  strict::FiscalStatus status{};
  strict::Problem problem{};
  // A body that does not parse is no failure of this call: the problem text is dropped and the
  // noted counter is left alone.
  if (strict::ReadFiscalStatus(reply.body, &status, &problem)) NoteCounter(printer, status.counter);
  // Copied only after success, and only the bytes that came; the rest of the caller's buffer is
  // not written.
  std::memcpy(buffer, bytes, static_cast<std::size_t>(reply.count));
  *length = static_cast<std::size_t>(reply.count);
  return ZDF_OK;
}

int zdf_error_mode_query(zdf_printer* printer, unsigned mode, unsigned* reply_mode, char* status1, char* status2) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t m = 0;
  // The checks stop at the first bad argument, so the message names that one, and nothing has been
  // sent yet.
  if (!NumberArgument(printer, mode, "mode", &m) || !PointerArgument(printer, reply_mode, "reply_mode") ||
      !PointerArgument(printer, status1, "status1") || !PointerArgument(printer, status2, "status2")) {
    return ZDF_E_ARGUMENT;
  }
  static const char kWhat[] = "\"#e\" (error-handling mode)";
  // The early return needs both a command that went out and a mode below 2. Mode 1 then gives 255
  // with both status characters 0, while mode 2 waits for the reply. If sending failed, even mode
  // 0 goes on to ModeReply, which is told so through sent.
  const int sent = printer->core.SErMStd(m);
  // Modes 0 and 1 get no reply.
  if (sent && m < 2) {
    *reply_mode = 255;
    *status1 = 0;
    *status2 = 0;
    return ZDF_OK;
  }
  return ModeReply(printer, kWhat, sent, reply_mode, status1, status2);
}

int zdf_error_status_read(zdf_printer* printer, unsigned* number, char* status1, char* status2) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, number, "number") || !PointerArgument(printer, status1, "status1") ||
      !PointerArgument(printer, status2, "status2")) {
    return ZDF_E_ARGUMENT;
  }
  // Sends nothing itself: the 1 stands for a request that went out, and the call only waits for
  // the frame.
  return ModeReply(printer, "the error-handling status frame", 1, number, status1, status2);
}

int zdf_raw(zdf_printer* printer, const char* payload, unsigned char* reply, size_t size, size_t* length) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  char converted[zdf::kMaxPayload + 1];
  if (!TextArgument(printer, payload, "payload", zdf::kMaxPayload, converted, TextKind::kControls)) {
    return ZDF_E_ARGUMENT;
  }
  // The shortest frame, ESC 'P' ESC '\', and its terminating zero.
  constexpr std::size_t kLeast = 5;
  // Checked before sending, so a command is not carried out for a caller who could not receive its
  // answer. A null reply makes size and length irrelevant. The least size also keeps size - 2
  // below from wrapping around.
  if (reply != nullptr && (size < kLeast || length == nullptr)) {
    return Fail(printer, ZDF_E_ARGUMENT, "%s",
                length == nullptr ? "length: NULL with a reply buffer" : "size: a reply buffer holds at least 5 bytes");
  }
  static const char kWhat[] = "the raw command";
  int written = zdf::SendCommand(printer->core.GetLink(), converted);
  // Without a reply buffer this ends like any other command, with the printer's verdict if
  // verdicts are on. With a buffer no verdict is asked for; the caller gets the answer itself.
  if (reply == nullptr) return AfterCommand(printer, written, kWhat);
  if (!written) return LinkFailure(printer, kWhat);
  // Leaves the two bytes of margin and caps the limit at the largest 32-bit signed value, since
  // Reply takes an std::int32_t: a size of 5 gives 3, a size of 64 gives 62.
  const std::size_t most = size - 2 < 0x7FFFFFFF ? size - 2 : 0x7FFFFFFF;
  Reply r{reply, static_cast<std::int32_t>(most), 0, {}};
  // Reads straight into the caller's buffer. The length is set whatever the result, with a
  // negative count turned into 0, so after a failure it still tells what was counted.
  int result = ReadReply(printer, kWhat, strict::CheckSum::kNone, &r);
  *length = static_cast<std::size_t>(r.count > 0 ? r.count : 0);
  return result;
}

}  // extern "C"
