// The printer's settings and its display: stored header, tax rates, clock,
// paper feed, display texts and amounts, the "#x" pair, the error-handling
// mode; and the service-mode settings.
#include "handle/arguments.h"
#include "protocol/field_widths.h"

using namespace zdf::handle;
namespace field = zdf::field;

namespace {

// Both the limit RatesArgument enforces and the size of the arrays its callers pass as out, so the
// check and the buffers change together.
constexpr std::size_t kMaxRates = 7;
constexpr AmountField kDisplayAmount{zdf::AmountSign::kUnsigned, field::kDisplayAmount};

// Copies the caller's rates into out, which must have room for kMaxRates. The count is checked
// before the pointer and before any copying, so 0 and 8 are refused without touching either array,
// and only the first count elements of out are set on success.
bool RatesArgument(zdf_printer* printer, const unsigned* rates, std::size_t count, std::uint32_t* out) {
  if (count < 1 || count > kMaxRates) {
    printer->message.Set("count: %zu, 1 to %zu rates", count, kMaxRates);
    return false;
  }
  if (!PointerArgument(printer, rates, "rates")) return false;
  for (std::size_t i = 0; i < count; ++i) out[i] = rates[i];
  return true;
}

// The clock fields of when; the year's two digits into *year2.
bool ClockArgument(zdf_printer* printer, const zdf_datetime* when, int firstYear, int lastYear, std::uint32_t* year2) {
  // Comes first because the line below already reads the fields through when.
  if (!PointerArgument(printer, when, "when")) return false;
  // The chain stops at the first field out of range, so the message left behind names that field.
  // The date is judged before the time; hour 24 and second 60 are both refused.
  return DateArgument(printer, when->year, when->month, when->day, "when", firstYear, lastYear, year2) &&
         InRange(when->hour, 0, 23, "when.hour", &printer->message) &&
         InRange(when->minute, 0, 59, "when.minute", &printer->message) &&
         InRange(when->second, 0, 59, "when.second", &printer->message);
}

}  // namespace

extern "C" {

// Follows the pattern of the calls here: StartCall, then the arguments converted into locals, then
// one core command whose result goes through AfterCommand. A refused argument returns before the
// core is reached, so nothing is sent for it.
int zdf_set_header(zdf_printer* printer, unsigned mode, const char* header) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t m = 0;
  char text[field::kHeaderText + 1];
  if (!NumberArgument(printer, mode, "mode", &m)) return ZDF_E_ARGUMENT;
  // Stands before the text check and the core call, so mode 1 is refused whatever the header
  // holds.
  if (m == 1) return Fail(printer, ZDF_E_ARGUMENT, "mode: 1 would fiscalise the printer, which cannot be undone");
  // kLines lets CR and LF through, which separate the header's lines. The buffer is one byte
  // longer than the limit to hold the terminating zero.
  if (!TextArgument(printer, header, "header", field::kHeaderText, text, TextKind::kLines)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.SetHdr(m, text), "\"$f\" (stored header)");
}

int zdf_set_tax_rates(zdf_printer* printer, const unsigned* rates, size_t count) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t r[kMaxRates];
  if (!RatesArgument(printer, rates, count, r)) return ZDF_E_ARGUMENT;
  // The cast loses nothing, as RatesArgument has limited count to 7. Elements of r from count on
  // are uninitialised, so the count has to go along with the array.
  return AfterCommand(printer, printer->core.SetPTU(static_cast<std::uint32_t>(count), r), "\"$p\" (tax rates)");
}

int zdf_set_clock(zdf_printer* printer, const zdf_datetime* when) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t year2 = 0;
  if (!ClockArgument(printer, when, kFirstYear, kLastYear, &year2)) return ZDF_E_ARGUMENT;
  // The casts rely on ClockArgument having passed: a negative field such as -1 would otherwise
  // turn into 4294967295.
  return AfterCommand(
      printer,
      printer->core.SetCk(static_cast<std::uint32_t>(when->year), static_cast<std::uint32_t>(when->month),
                          static_cast<std::uint32_t>(when->day), static_cast<std::uint32_t>(when->hour),
                          static_cast<std::uint32_t>(when->minute), static_cast<std::uint32_t>(when->second)),
      "\"$c\" (clock)");
}

int zdf_feed(zdf_printer* printer, unsigned lines) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  if (!NumberArgument(printer, lines, "lines", &n)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.Feed(n), "\"#l\" (paper feed)");
}

// Only types 2 and 5 carry a text. Type 2 with "Suma" sends the converted text, type 3 with a null
// or empty text sends an empty one, and type 3 with "x" is refused instead of losing the text
// unnoticed.
int zdf_display_text(zdf_printer* printer, unsigned type, const char* text) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t t = 0;
  char converted[field::kDisplayText + 1];
  if (!NumberArgument(printer, type, "type", &t)) return ZDF_E_ARGUMENT;
  if (t == 2 || t == 5) {
    if (!TextArgument(printer, text, "text", field::kDisplayText, converted, TextKind::kControls))
      return ZDF_E_ARGUMENT;
  } else if (text != nullptr && text[0] != '\0') {
    return Fail(printer, ZDF_E_ARGUMENT, "text: display type %u shows none (only types 2 and 5 do)", type);
  } else {
    // The core call below takes the buffer for every type, and nothing else has written to it on
    // this path.
    converted[0] = '\0';
  }
  return AfterCommand(printer, printer->core.DSP(t, converted), "\"$d\" (display)");
}

int zdf_display_amount(zdf_printer* printer, zdf_amount amount) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t a = 0;
  // The core takes a plain unsigned number, so the amount is checked against kDisplayAmount and
  // converted into a before the command is built.
  if (!AmountArgument(printer, amount, "amount", kDisplayAmount, &a)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.DSPDep(a), "\"6$d\" (display amount)");
}

int zdf_display_clear(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.ClearDSP(), "\"2$d\" (display clear)");
}

// Treats any nonzero on as on, including negative values. The digit in the command's label runs
// the other way round: on is "0#x" and off is "1#x".
int zdf_md(zdf_printer* printer, int on) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return on != 0 ? AfterCommand(printer, printer->core.SendMDOn(), "\"0#x\"")
                 : AfterCommand(printer, printer->core.SendMDOff(), "\"1#x\"");
}

int zdf_set_error_mode(zdf_printer* printer, unsigned mode) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t m = 0;
  if (!NumberArgument(printer, mode, "mode", &m)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.SErMStd(m), "\"#e\" (error-handling mode)");
}

// Makes the same checks as zdf_set_clock but with the service mode's own range of years, so the
// two limits have to be maintained separately.
int zdf_service_set_clock(zdf_printer* printer, const zdf_datetime* when) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t year2 = 0;
  if (!ClockArgument(printer, when, kFirstServiceYear, kLastServiceYear, &year2)) return ZDF_E_ARGUMENT;
  return AfterCommand(
      printer,
      printer->core.DSvSetCk(static_cast<std::uint32_t>(when->year), static_cast<std::uint32_t>(when->month),
                             static_cast<std::uint32_t>(when->day), static_cast<std::uint32_t>(when->hour),
                             static_cast<std::uint32_t>(when->minute), static_cast<std::uint32_t>(when->second)),
      "\"$t\" (service clock)");
}

int zdf_service_set_nip(zdf_printer* printer, unsigned number, const char* nip) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  char text[field::kNip + 1];
  // Evaluated left to right and stopped at the first failure, so the message belongs to the first
  // bad argument and text is used only when both have passed.
  if (!NumberArgument(printer, number, "number", &n) || !TextArgument(printer, nip, "nip", field::kNip, text)) {
    return ZDF_E_ARGUMENT;
  }
  return AfterCommand(printer, printer->core.DSvSetNIP(n, text), "\"$n\" (NIP)");
}

// Each text has its own width and its own buffer, with a byte for the zero. All three must convert
// before the command is sent, so a bad text3 also holds back text1 and text2.
int zdf_service_set_nu(zdf_printer* printer, unsigned number, const char* text1, const char* text2, const char* text3) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  char t1[field::kNuText1 + 1], t2[field::kNuText2 + 1], t3[field::kNuText3 + 1];
  if (!NumberArgument(printer, number, "number", &n) || !TextArgument(printer, text1, "text1", field::kNuText1, t1) ||
      !TextArgument(printer, text2, "text2", field::kNuText2, t2) ||
      !TextArgument(printer, text3, "text3", field::kNuText3, t3)) {
    return ZDF_E_ARGUMENT;
  }
  return AfterCommand(printer, printer->core.DSvSetNU(n, t1, t2, t3), "\"$u\"");
}

// One count covers both arrays, so flags needs an entry for each rate. The rates are copied into
// r, but flags is handed on as the caller's own pointer and must stay valid during the call.
int zdf_service_set_tax_rates(zdf_printer* printer, const unsigned* rates, const unsigned char* flags, size_t count) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t r[kMaxRates];
  if (!RatesArgument(printer, rates, count, r) || !PointerArgument(printer, flags, "flags")) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.DSvSetPTU(static_cast<std::uint32_t>(count), r, flags),
                      "\"$p\" (service tax rates)");
}

}  // extern "C"
