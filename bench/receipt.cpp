/*
 * Sends one fixed receipt in three ways, through the legacy calls, the handle calls and a raw
 * link, so that their costs can be compared. All three draw on kItems, kPayment and Total(); the
 * raw way writes frames composed here as text, while the other two pass the values to the library.
 * A change to the items or the closing must therefore keep all three in step. Checks decides
 * whether a status check follows every command or only the closing.
 */
#include "receipt.h"

#include "support/command_frame.h"
#include "zdf.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

// Each name in Windows-1250 for the legacy face and in UTF-8 for the handle
// face, which converts it to the same bytes.
struct Item {
  const char* name;
  const char* utf8Name;
  // In hundredths: 459 is 4.59.
  unsigned price;
};

// A hex escape swallows every hex digit after it, so a name with A to F or a digit right behind
// one needs its literal split there.
const Item kItems[] = {
    {"CHLEB \xAFYTNI KROJONY 500G", "CHLEB \u017BYTNI KROJONY 500G", 459},
    {"MLEKO 3,2% 1L", "MLEKO 3,2% 1L", 389},
    {"MAS\xA3O EKSTRA 200G", "MAS\u0141O EKSTRA 200G", 899},
    {"JAJA WOLNY WYBIEG L 10SZT", "JAJA WOLNY WYBIEG L 10SZT", 1299},
    {"SER GOUDA PLASTRY 150G", "SER GOUDA PLASTRY 150G", 649},
    {"JAB\xA3KA LIGOL LUZ", "JAB\u0141KA LIGOL LUZ", 500},
    {"WODA MINERALNA 1,5L", "WODA MINERALNA 1,5L", 199},
    {"KAWA MIELONA 250G", "KAWA MIELONA 250G", 1899},
    {"HERBATA CZARNA 100 TOR.", "HERBATA CZARNA 100 TOR.", 1150},
    {"BU\xA3KA KAJZERKA", "BU\u0141KA KAJZERKA", 69},
};
constexpr unsigned kPayment = 10000;

// Drops the fraction of whole amounts and otherwise keeps two digits: 500 gives "5", 1150 gives
// "11.50" and 69 gives "0.69".
std::string Amount(unsigned hundredths) {
  std::string whole = std::to_string(hundredths / 100);
  if (hundredths % 100 == 0) return whole;
  char cents[4];
  std::snprintf(cents, sizeof cents, "%02u", hundredths % 100);
  return whole + "." + cents;
}

unsigned Total() {
  unsigned total = 0;
  for (const Item& item : kItems) total += item.price;
  return total;
}

const std::string kEnq = "\x05";

bool RawCheck(RawLink& link) {
  if (!link.Write(kEnq)) return false;
  int status = link.ReadByte();
  // The sign is tested first because -1 has every bit set and would pass the mask.
  return status >= 0 && (status & 0x04) != 0;
}

}  // namespace

const std::vector<std::string>& ReceiptFrames() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> f;
    f.push_back(zdf_test::Framed("0$h"));
    int number = 1;
    for (const Item& item : kItems) {
      // The quantity is 1, so price and line value are the same; the sixth item ends in "A/5/5/".
      f.push_back(zdf_test::Framed(std::to_string(number++) + "$l" + item.name + "\r1\rA/" + Amount(item.price) + "/" +
                                   Amount(item.price) + "/"));
    }
    // The prices add up to 7512, so this ends in "100/75.12/".
    f.push_back(zdf_test::Framed("1;1$eKASA1\r" + Amount(kPayment) + "/" + Amount(Total()) + "/"));
    return f;
  }();
  return frames;
}

std::size_t ReceiptWireBytes(Checks checks) {
  std::size_t bytes = 0;
  for (const std::string& frame : ReceiptFrames()) bytes += frame.size();
  // The twelve frames need twelve checks, or 24 bytes, against 2 bytes for a single check.
  const std::size_t count = checks == Checks::kOneAtTheEnd ? 1 : ReceiptFrames().size();
  return bytes + 2 * count;
}

bool LegacyReceipt(Checks checks, std::size_t* calls) {
  const bool each = checks == Checks::kAfterEachCommand;
  bool ok = DfTrsHdr(0, 0, nullptr, nullptr, nullptr) == 1;
  ++*calls;
  if (each) {
    ok = DfLastCmdOk() == 1 && ok;
    ++*calls;
  }
  unsigned number = 1;
  for (const Item& item : kItems) {
    // The call stands before "&& ok", so a failure does not stop the remaining commands and *calls
    // grows by the same amount: 13 with one check, 24 with a check each.
    ok = DfTrsLnSmp(number++, item.name, "1", 'A', item.price, item.price) == 1 && ok;
    ++*calls;
    if (each) {
      ok = DfLastCmdOk() == 1 && ok;
      ++*calls;
    }
  }
  ok = DfTrsExitOkStd(1, "KASA1", kPayment, static_cast<int>(Total())) == 1 && ok;
  ok = DfLastCmdOk() == 1 && ok;
  *calls += 2;
  return ok;
}

bool HandleReceipt(zdf_printer* printer, Checks checks, std::size_t* calls) {
  const bool each = checks == Checks::kAfterEachCommand;
  bool ok = zdf_receipt_begin(printer, 0, nullptr, 0) == ZDF_OK;
  ++*calls;
  if (each) {
    ok = zdf_verdict(printer) == ZDF_OK && ok;
    ++*calls;
  }
  unsigned number = 1;
  for (const Item& i : kItems) {
    const zdf_item item = {i.utf8Name, "1", 'A', i.price, i.price, 0};
    ok = zdf_receipt_item(printer, number++, &item) == ZDF_OK && ok;
    ++*calls;
    if (each) {
      ok = zdf_verdict(printer) == ZDF_OK && ok;
      ++*calls;
    }
  }
  zdf_closing closing{};
  closing.number = 1;
  closing.cashier = "KASA1";
  closing.payment = kPayment;
  closing.total = Total();
  ok = zdf_receipt_close(printer, &closing) == ZDF_OK && ok;
  ok = zdf_verdict(printer) == ZDF_OK && ok;
  *calls += 2;
  return ok;
}

bool RawReceipt(RawLink& link, Checks checks) {
  const bool each = checks == Checks::kAfterEachCommand;
  const std::vector<std::string>& frames = ReceiptFrames();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!link.Write(frames[i])) return false;
    // Unlike the two library ways, this one gives up at the first failure.
    if ((each || i + 1 == frames.size()) && !RawCheck(link)) return false;
  }
  return true;
}

}  // namespace zdf_bench
