/*
 * Holds one sample call per command family and records the bytes each puts on a pty, for the raw
 * floor to copy. CaptureFrames connects the legacy printer, runs the calls in turn and stores
 * their frames in the shared table. It then sends a whole receipt through the legacy face and,
 * after disconnecting, through a handle on the same pty, comparing both with the raw frames. The
 * first failure skips the remaining checks and leaves its message in the error.
 */
#include "families.h"

#include "receipt.h"
#include "support/command_frame.h"
#include "legacy/default_printer.h"
#include "support/pty_printer.h"
#include "zdf.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

// Used for both the config section and DfConnect, which must name the same port.
constexpr int kCapturePort = 9;

// The hex escape ends at Y; a following letter from A to F would be read as part of it.
int ItemLine(zdf::FiscalPrinter& p) { return p.TrsLnSmp(3, "CHLEB \xAFYTNI KROJONY 500G", "2", 'A', 459, 918); }

int Closing(zdf::FiscalPrinter& p) {
  return p.TrsExitOkFull(1, 2, 0, 1, 0, "KASA 1", "DZI\xCAKUJEMY", "ZAPRASZAMY", nullptr, 10000, 7524, 150);
}

int ExtendedEnd(zdf::FiscalPrinter& p) {
  static const std::uint32_t flags[7] = {1, 0, 1, 0, 0, 0, 1};
  static const std::uint32_t extra[7] = {2500, 0, 1999, 0, 0, 0, 5};
  static const char* const lines[5] = {"NR KLIENTA 123456", "PUNKTY 75", nullptr, nullptr, nullptr};
  return p.TrsXEnd(2, 1, 0, 0, flags, "KASA1", lines, "GOTOWKA", "KARTA", "BON", 7524, 10000, extra);
}

int ShiftReport(zdf::FiscalPrinter& p) {
  static const std::uint32_t list8[8] = {123456, 2300, 0, 99, 100000, 5, 70, 800};
  static const std::uint32_t list4[4] = {1000, 2000, 3000, 4000};
  zdf::FiscalPrinter::ShiftReport r{};
  // The counts match the lines filled in below: two in group1, one each in group2 and group3.
  r.lineCounts[0] = 2;
  r.lineCounts[1] = 1;
  r.lineCounts[2] = 1;
  r.shift = "ZMIANA1";
  r.cashier = "ANNA KOWALSKA";
  const char* empty = "";
  // Fill every slot first, then overwrite the used ones; the initializer left these pointers null.
  for (const char*& line : r.group1) line = empty;
  for (const char*& line : r.group2) line = empty;
  for (const char*& line : r.group3) line = empty;
  r.group1[0] = "SPRZEDAZ GOTOWKOWA";
  r.group1[1] = "SPRZEDAZ KARTA";
  r.group2[0] = "WPLATY";
  r.group3[0] = "WYPLATY";
  r.text15[0] = "2026-12-22 06:00";
  r.text15[1] = "2026-12-22 14:00";
  r.sums12[0] = 1234567;
  r.sums12[1] = 89;
  r.sumList1 = list8;
  r.sumList2 = list4;
  r.sumList3 = list4;
  const std::uint32_t sums[5] = {100, 200, 300, 400, 500};
  for (int i = 0; i < 5; ++i) r.sums37[i] = sums[i];
  r.text5[0] = "AAAAA";
  r.text5[1] = "BBBBB";
  r.text5[2] = "CCCCC";
  return p.CshRepExt(r);
}

int RateTable(zdf::FiscalPrinter& p) {
  static const std::uint32_t rates[4] = {2300, 800, 500, 0};
  return p.SetPTU(4, rates);
}

const std::string kStatusQuery = "\x1BP0#s\x1B\\";
const std::string kStatusReply =
    "\x1BP0#X0;0;0;0;0;26;12;22;0/23.00/8.00/5.00/0.00/0/0.00/0.00/0.00/0.00/0.00/0.00/ZDF00000001\r\x1B\\";

// The receipt, through the handle when there is one, else the legacy face,
// must write exactly the raw floor's frames and its closing ENQ.
bool CheckReceipt(zdf_test::PtyPrinter& printer, zdf_printer* handle, std::string* error) {
  const char* face = handle != nullptr ? "handle" : "legacy";
  // Drop what earlier calls wrote, or the comparison would start with their bytes.
  printer.ClearReceived();
  printer.Answer("\x05", "d");
  std::size_t calls = 0;
  std::string expected;
  for (const std::string& frame : ReceiptFrames()) expected += frame;
  expected += "\x05";
  // One check at the end matches the single ENQ appended to the expected bytes.
  const bool sent = handle != nullptr ? HandleReceipt(handle, Checks::kOneAtTheEnd, &calls)
                                      : LegacyReceipt(Checks::kOneAtTheEnd, &calls);
  if (!sent) {
    *error = std::string("the ") + face + " receipt failed on the capturing pty";
    return false;
  }
  if (printer.WaitReceived(expected.size()) != expected) {
    *error = std::string("the ") + face + " receipt's bytes differ from the raw floor's:\n  " + face + ": " +
             zdf_test::Shown(printer.Received()) + "\n  raw:    " + zdf_test::Shown(expected);
    return false;
  }
  return true;
}

}  // namespace

// Returned by mutable reference so that CaptureFrames can fill in the frames. The goal table looks
// up the same names behind "frame/", so rename them in both places.
std::vector<Family>& Families() {
  static std::vector<Family> families = {
      {"item line $l", ItemLine, ""},     {"closing $e", Closing, ""},    {"extended end $x", ExtendedEnd, ""},
      {"shift report #f", ShiftReport, ""}, {"rate table $p", RateTable, ""},
  };
  return families;
}

bool CaptureFrames(std::string* error) {
  zdf_test::PtyPrinter printer;
  zdf_test::TempConfigDir dir(zdf_test::DeviceSection(kCapturePort, printer.SlavePath()));
  printer.Answer(kStatusQuery, kStatusReply);
  if (DfConnect(kCapturePort) != 1) {
    *error = "cannot connect to the capturing pty";
    return false;
  }
  bool ok = true;
  for (Family& family : Families()) {
    printer.ClearReceived();
    if (family.call(zdf::ThePrinter()) != 1) {
      *error = std::string(family.name) + ": the call failed";
      ok = false;
      break;
    }
    // The frame ends with ESC '\'; wait until it has come whole.
    std::string got;
    // Each round asks for one byte more than it holds, for at most 200 rounds, since the frame's
    // length is not known beforehand.
    for (int i = 0; i < 200 && !EndsFrame(got.data(), got.size()); ++i) got = printer.WaitReceived(got.size() + 1, 20);
    family.frame = got;
  }
  // A null handle selects the legacy face, which needs the connection still open.
  if (ok) ok = CheckReceipt(printer, nullptr, error);
  // Gives up the pty before the handle opens the same path.
  DfDisconnect();
  zdf_printer* handle = nullptr;
  printer.Answer(kStatusQuery, kStatusReply);
  if (ok && zdf_open_serial(printer.SlavePath().c_str(), 2000, 0, &handle) != ZDF_OK) {
    *error = std::string("the handle did not open on the capturing pty: ") + zdf_error_message(nullptr);
    ok = false;
  }
  if (ok) ok = CheckReceipt(printer, handle, error);
  zdf_close(handle);
  return ok;
}

}  // namespace zdf_bench
