// The handle face's commands with fuzzed arguments: UTF-8 texts of any bytes
// and length, amounts over the whole 64-bit range, numbers of any size, line
// lists of any count.  Each call either sends exactly one frame that
// re-parses (ESC 'P', a payload without ESC, its check sum, ESC '\') and
// returns ZDF_OK, or refuses its arguments with ZDF_E_ARGUMENT and a message
// and sends nothing; a line that fails its writes makes every call fail.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/args.h"
#include "support/check.h"
#include "support/frame_check.h"
#include "support/memory_line.h"
#include "zdf.h"

using namespace zdf_fuzz;

namespace {

// The static local runs its lambda on the first call only, so one open printer serves all inputs
// of the process. Whatever an input leaves behind in it is still there for the next one.
zdf_printer* Handle() {
  static zdf_printer* printer = [] {
    Line().Reset();
    // The answer is tied to the third write, as writes count from 0. It is a status reply with one
    // rate: nine numbers, the rate 23.00, a counter of 0, two totals and a cash amount of 0, and a
    // closing text of 11 characters ended by a carriage return.
    Line().AnswerWrite(2, "\x1BP0#X1;0;0;0;0;0;0;0;1/23.00/0/0/0/0/ABC12345678\r\x1B\\");
    zdf_printer* opened = nullptr;
    // The open has to succeed here, because each later check works on the returned handle. There
    // is no handle to ask yet, so the message is fetched with a null one.
    FUZZ_CHECK(zdf_open_serial("memory line", 50, 50, &opened) == ZDF_OK, "the memory line did not open: %s",
               zdf_error_message(nullptr));
    return opened;
  }();
  return printer;
}

// A text for the handle face: raw bytes, or UTF-8 made of characters the
// printer has and some it has not, with a control character now and then.
const char* Utf8Text(Args& a) {
  if (a.Input().ConsumeIntegralInRange<int>(0, 3) == 0) return a.Text();
  // There are 18 pieces of one to four bytes. The lone \xC3 is a lead byte, and no piece starts
  // with a continuation byte, so a text holding it is malformed UTF-8 wherever it lands.
  static const char* const kPieces[] = {"a", "Z", "7", " ", ".", "/", "ą", "Ł", "ż", "€", "ß", "日", "\r", "\n",
                                        "\t", "\x1B", "\xC3", "😀"};
  // The count is in pieces, not bytes: 300 four-byte pieces make a text of 1200 bytes.
  std::size_t n = a.Input().ConsumeIntegralInRange<std::size_t>(0, 300);
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    int pick = a.Input().ConsumeIntegralInRange<int>(0, 40);
    // The bound 18 is the number of entries in kPieces and has to change with it. Of the 41 values
    // drawn, 0 to 17 choose a piece and the other 23 add a plain x, which keeps longer texts from
    // being full of odd characters.
    text += pick < 18 ? kPieces[pick] : "x";
  }
  return a.Keep(text);
}

// A value drawn evenly from all 64 bits is nearly always huge, so two of the three cases draw from
// ranges where ordinary amounts turn up. The second case covers small negative values and the
// third goes up to eleven digits.
zdf_amount Amount(Args& a) {
  switch (a.Pick(3)) {
    case 0: return a.Input().ConsumeIntegral<zdf_amount>();
    case 1: return a.Input().ConsumeIntegralInRange<zdf_amount>(-100000, 100000);
    default: return a.Input().ConsumeIntegralInRange<zdf_amount>(0, 99999999999LL);
  }
}

// Half of the draws stay within 0 to 300, which brings values around small limits such as 255 up
// often.
unsigned Number(Args& a) { return a.Flag() ? a.Unsigned() : a.Input().ConsumeIntegralInRange<unsigned>(0, 300); }

// 0 to 9 texts.
std::vector<const char*> Lines(Args& a) {
  // With a count of 0 the vector is empty and its data() may be null, so commands also meet an
  // empty list given as a possibly null pointer and a zero count.
  std::vector<const char*> lines(a.Input().ConsumeIntegralInRange<std::size_t>(0, 9));
  for (const char*& line : lines) line = Utf8Text(a);
  return lines;
}

// The item holds bare pointers. The texts made here go through Keep, not through a local string,
// so they are still there when the caller passes the item on.
zdf_item Item(Args& a) {
  zdf_item item{};
  item.name = Utf8Text(a);
  // The second choice is a plain whole number from 0 to 99, so that a random text does not get
  // nearly every item refused for its quantity.
  item.quantity = a.Flag() ? Utf8Text(a) : a.Keep(std::to_string(a.Input().ConsumeIntegralInRange<int>(0, 99)));
  // Either any byte at all or one of the eight letters A to H.
  item.rate = static_cast<char>(a.Flag() ? a.Byte() : 'A' + a.Pick(8));
  item.price = Amount(a);
  // In half of the cases gross equals price, so the two agree far more often than separate draws
  // would let them.
  item.gross = a.Flag() ? Amount(a) : item.price;
  item.discount = a.Flag() ? 0 : Amount(a);
  return item;
}

// One row of the table: the name goes into failure messages, sum tells FrameFault which check sum
// form the frame must have, and call draws the arguments from the input and makes the call.
struct Command {
  const char* name;
  SumForm sum;
  std::function<int(zdf_printer*, Args&)> call;
};

// The input picks a row by its index, so adding, removing or moving a row changes which command a
// saved input runs. The table is built once, on first use.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"zdf_receipt_begin", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         // Arguments are drawn in statements of their own, because C++ leaves the order in which
         // call arguments are evaluated open. Two draws inside one call could make the same input
         // mean different things under different compilers. The other rows leave at most one draw
         // in the call itself.
         unsigned count = Number(a);
         std::vector<const char*> lines = Lines(a);
         return zdf_receipt_begin(p, count, lines.data(), lines.size());
       }},
      {"zdf_receipt_item", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned line = Number(a);
         zdf_item item = Item(a);
         return zdf_receipt_item(p, line, &item);
       }},
      {"zdf_receipt_close", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         std::vector<const char*> lines = Lines(a);
         zdf_closing c{};
         // The comma operator evaluates from left to right, so the draws on one line keep a fixed
         // order.
         c.number = Number(a), c.number3 = a.Flag() ? 0 : Number(a), c.number5 = a.Flag() ? 0 : Number(a);
         c.cashier = Utf8Text(a);
         c.payment = Amount(a), c.total = Amount(a), c.discount = a.Flag() ? 0 : Amount(a);
         // The structure borrows the vector's storage. The vector is a local of this lambda and so
         // outlives the call below.
         c.extra_lines = lines.data(), c.extra_line_count = lines.size();
         return zdf_receipt_close(p, &c);
       }},
      {"zdf_receipt_end_extended", SumForm::kShort,
       [](zdf_printer* p, Args& a) {
         std::vector<const char*> lines = Lines(a);
         zdf_extended_end e{};
         for (unsigned& n : e.numbers) n = Number(a);
         e.cashier = Utf8Text(a);
         e.lines = lines.data(), e.line_count = lines.size();
         for (const char*& t : e.texts) t = Utf8Text(a);
         e.amount1 = Amount(a), e.amount2 = Amount(a);
         // The amount is filled in whether or not its flag is set, so the command also meets
         // amounts that are marked as absent.
         for (int i = 0; i < 7; ++i) e.has_extra[i] = a.Flag(), e.extra[i] = Amount(a);
         return zdf_receipt_end_extended(p, &e);
       }},
      {"zdf_card", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         zdf_card_slip s{};
         s.stored = a.Flag(), s.number1 = Number(a), s.number2 = Number(a);
         // The texts are drawn in the order of this array. A new text field has to be listed here,
         // or it stays null from the braces above.
         const char** texts[] = {&s.till, &s.cashier, &s.receipt_number, &s.party, &s.terminal,
                                 &s.card_name, &s.card_number, &s.expiry_month, &s.expiry_year, &s.authorisation};
         for (const char** t : texts) *t = Utf8Text(a);
         s.amount = Amount(a);
         return zdf_card(p, &s);
       }},
      {"zdf_report_line", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         const char* first = Utf8Text(a);
         return zdf_report_line(p, first, Utf8Text(a));
       }},
      {"zdf_report_shift", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned n = Number(a);
         const char* shift = Utf8Text(a);
         return zdf_report_shift(p, n, shift, Utf8Text(a));
       }},
      {"zdf_report_shift_extended", SumForm::kShort,
       [](zdf_printer* p, Args& a) {
         // The three declarators are initialised from left to right, so g1 takes its share of the
         // input first. Each group has its own count from 0 to 9.
         std::vector<const char*> g1 = Lines(a), g2 = Lines(a), g3 = Lines(a);
         zdf_shift_report r{};
         r.shift = Utf8Text(a), r.cashier = Utf8Text(a);
         r.group1 = g1.data(), r.group1_count = g1.size();
         r.group2 = g2.data(), r.group2_count = g2.size();
         r.group3 = g3.data(), r.group3_count = g3.size();
         // Range loops take the array lengths from the structure itself, so these fields stay
         // fully set if a length changes. A text left out would be a null pointer.
         for (const char*& t : r.text15) t = Utf8Text(a);
         for (zdf_amount& x : r.sums12) x = Amount(a);
         for (zdf_amount& x : r.list1) x = Amount(a);
         for (zdf_amount& x : r.list2) x = Amount(a);
         for (zdf_amount& x : r.list3) x = Amount(a);
         for (zdf_amount& x : r.sums37) x = Amount(a);
         for (const char*& t : r.text5) t = Utf8Text(a);
         return zdf_report_shift_extended(p, &r);
       }},
      {"zdf_cashier_login", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned n = Number(a);
         const char* cashier = Utf8Text(a);
         return zdf_cashier_login(p, n, cashier, Utf8Text(a));
       }},
      {"zdf_cash_in", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned n = Number(a);
         return zdf_cash_in(p, n, Amount(a));
       }},
      {"zdf_packaging", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned n = Number(a);
         return zdf_packaging(p, n, Utf8Text(a));
       }},
      {"zdf_set_header", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned mode = Number(a);
         return zdf_set_header(p, mode, Utf8Text(a));
       }},
      {"zdf_set_tax_rates", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         // Zero to nine rates, so that both an empty list and a long one reach the command.
         std::vector<unsigned> rates(a.Input().ConsumeIntegralInRange<std::size_t>(0, 9));
         for (unsigned& r : rates) r = Number(a);
         return zdf_set_tax_rates(p, rates.data(), rates.size());
       }},
      {"zdf_display_text", SumForm::kNone,
       [](zdf_printer* p, Args& a) {
         // About half of the calls take any number, and the rest split between types 2 and 5.
         unsigned type = a.Flag() ? Number(a) : (a.Flag() ? 2 : 5);
         return zdf_display_text(p, type, Utf8Text(a));
       }},
      {"zdf_display_amount", SumForm::kStandard, [](zdf_printer* p, Args& a) { return zdf_display_amount(p, Amount(a)); }},
      {"zdf_service_set_nu", SumForm::kStandard,
       [](zdf_printer* p, Args& a) {
         unsigned n = Number(a);
         const char *t1 = Utf8Text(a), *t2 = Utf8Text(a);
         return zdf_service_set_nu(p, n, t1, t2, Utf8Text(a));
       }},
      {"zdf_raw", SumForm::kStandard,
       [](zdf_printer* p, Args& a) { return zdf_raw(p, Utf8Text(a), nullptr, 0, nullptr); }},
  };
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The printer has to be fetched before the reset: the first call opens it and writes to the
  // line, and the reset then clears those writes, so that the blocks counted below come from the
  // command alone.
  zdf_printer* printer = Handle();
  Line().Reset();
  Args args(data, size);
  const Command& command = Commands()[args.Pick(Commands().size())];
  // About one input in sixteen. A used-up input also yields 0 here, so a very short one takes the
  // failing line as well.
  const bool writeFails = args.Input().ConsumeIntegralInRange<int>(0, 15) == 0;
  if (writeFails) Line().FailWritesFrom(0, args.Flag());

  const int result = command.call(printer, args);
  const std::vector<std::string>& blocks = Line().Blocks();
  // Checked ahead of the result, since the caller's texts must stay as they were whether the call
  // succeeded, refused or failed.
  FUZZ_CHECK(args.TextsIntact(), "%s changed a text it was given", command.name);
  // A refusal is looked at before the failing line, because bad arguments may be refused on either
  // kind of line, and in both cases nothing may have been written.
  if (result == ZDF_E_ARGUMENT) {
    FUZZ_CHECK(blocks.empty(), "%s refused its arguments but wrote %s", command.name, Shown(blocks[0]).c_str());
    FUZZ_CHECK(zdf_error_message(printer)[0] != '\0', "%s refused its arguments without a message", command.name);
    return 0;
  }
  // Arguments that were not refused have to reach the line, so the failed write must show. Which
  // error code comes back is left open, as long as it is not ZDF_OK and has a message.
  if (writeFails) {
    FUZZ_CHECK(result != ZDF_OK && zdf_error_message(printer)[0] != '\0', "%s gave %d on a failing line",
               command.name, result);
    return 0;
  }
  // From here on the arguments were taken and the line worked, so success is the one result left.
  FUZZ_CHECK(result == ZDF_OK, "%s gave %d: %s", command.name, result, zdf_error_message(printer));
  FUZZ_CHECK(blocks.size() == 1, "%s wrote %zu blocks", command.name, blocks.size());
  std::string payload;
  // FrameFault gives an empty string for a good frame and otherwise says what is wrong. It also
  // hands back the payload that the next check searches.
  const std::string fault = FrameFault(blocks[0], command.sum, &payload);
  FUZZ_CHECK(fault.empty(), "%s wrote %s: %s", command.name, Shown(blocks[0]).c_str(), fault.c_str());
  FUZZ_CHECK(payload.find('\x1B') == std::string::npos, "%s put an ESC inside its frame: %s", command.name,
             Shown(blocks[0]).c_str());
  // The limit of 1023 bytes is on the whole block, with the frame marks and the check sum
  // included, not on the payload.
  FUZZ_CHECK(blocks[0].size() <= 1023, "%s wrote a frame of %zu bytes", command.name, blocks[0].size());
  return 0;
}
