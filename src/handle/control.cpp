// The single control bytes, the verdict and error number asked by hand, and
// the serial line's buffers and time-outs.
#include "handle/arguments.h"
#include "handle/exchange.h"

using namespace zdf::handle;

namespace {

// Gate for the calls that work on a serial line alone. Another kind of link gets ZDF_E_UNSUPPORTED
// and a message naming that kind; the callers return this result as it is, before they touch the
// link's buffers or time-outs.
int SerialOnly(zdf_printer* printer, const char* what) {
  const zdf::ChannelKind kind = printer->core.GetLink().Kind();
  if (kind == zdf::ChannelKind::kSerial) return ZDF_OK;
  return Fail(printer, ZDF_E_UNSUPPORTED, "%s: %s is a %s, not a serial line", what, TargetName(printer),
              zdf::ChannelKindName(kind));
}

}  // namespace

extern "C" {

int zdf_enq(zdf_printer* printer, unsigned* status) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  // Checked before the ENQ goes out, so a refused pointer costs no exchange with the printer.
  if (!PointerArgument(printer, status, "status")) return ZDF_E_ARGUMENT;
  std::uint8_t byte = 0;
  if (!printer->core.Enquire(&byte)) return LinkFailure(printer, "ENQ");
  zdf::strict::Problem problem{};
  std::uint8_t nibble = 0;
  // Enquire only tells that a byte came; StatusNibble decides whether it is a status at all.
  // *status is written after both, so a failure leaves the caller's value as it was.
  if (!zdf::strict::StatusNibble(byte, &nibble, &problem)) {
    return Fail(printer, ZDF_E_MALFORMED_REPLY, "%s: malformed answer to ENQ: %s", TargetName(printer), problem.text);
  }
  *status = nibble;
  return ZDF_OK;
}

// Unlike zdf_enq, this hands the byte on whole, with no StatusNibble check in between.
int zdf_dle(zdf_printer* printer, unsigned* status) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, status, "status")) return ZDF_E_ARGUMENT;
  std::uint32_t byte = printer->core.DLE();
  // 0xFF is also a byte the printer may send: only a fault tells a failure.
  if (printer->core.GetLink().Fault().kind != zdf::LinkFaultKind::kNone) return LinkFailure(printer, "DLE");
  *status = byte;
  return ZDF_OK;
}

int zdf_bel(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return printer->core.Bel() != 0 ? ZDF_OK : LinkFailure(printer, "BEL");
}

int zdf_can(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return printer->core.CAN() != 0 ? ZDF_OK : LinkFailure(printer, "CAN");
}

// Can take two exchanges: Verdict sends ENQ and, when the status shows the command was not
// executed, asks for the error number too. ZDF_E_REFUSED is then the printer's own answer, not a
// failure of the link.
int zdf_verdict(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return Verdict(printer, "the last command");
}

// Gives the number to the caller only; unlike a refusal found by Verdict, it is not stored in
// printer->printerError.
int zdf_error_number(zdf_printer* printer, int* number) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, number, "number")) return ZDF_E_ARGUMENT;
  return ErrorNumber(printer, number);
}

int zdf_clear_input(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  int result = SerialOnly(printer, "clearing the input");
  // Returning here keeps ClearInput from being called on a link that is not serial.
  if (result != ZDF_OK) return result;
  return printer->core.GetLink().ClearInput() != 0 ? ZDF_OK : LinkFailure(printer, "clearing the input");
}

int zdf_clear_output(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  int result = SerialOnly(printer, "clearing the output");
  if (result != ZDF_OK) return result;
  return printer->core.GetLink().ClearOutput() != 0 ? ZDF_OK : LinkFailure(printer, "clearing the output");
}

int zdf_set_read_timeouts(zdf_printer* printer, unsigned constant_ms, unsigned multiplier_ms) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  int result = SerialOnly(printer, "setting the read time-outs");
  if (result != ZDF_OK) return result;
  // Both values go to the link as given, with no range check here; a result of zero is its
  // failure.
  if (printer->core.GetLink().SetReadTimeouts(constant_ms, multiplier_ms) == 0) {
    return LinkFailure(printer, "setting the read time-outs");
  }
  return ZDF_OK;
}

}  // extern "C"
