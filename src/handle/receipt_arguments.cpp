/*
 * Checks the records an application fills in for a receipt and converts them to the printer's code
 * page and number fields, then passes them to the printer object. Each command works in two steps:
 * a Prepare function fills an arguments structure or stops at the first bad member with a message
 * in why, and a Send function passes that structure on without checking again. A Send function
 * must therefore get only a structure whose Prepare returned true. Nothing is sent while
 * preparing, so several records can be checked before the first one goes out. The functions share
 * no state; the label passed in serves only to name the member in messages.
 */
#include "handle/receipt_arguments.h"

#include "handle/amounts.h"
#include "handle/gross.h"
#include "handle/text.h"

namespace zdf {
namespace handle {
namespace {

// Each amount is checked against the sign it may have and the width of its own field; of the
// receipt amounts here, only the closing total and the first amount of the extended end may be
// signed.
constexpr AmountField kItemPrice{AmountSign::kUnsigned, field::kItemPrice};
constexpr AmountField kItemGross{AmountSign::kUnsigned, field::kItemGross};
constexpr AmountField kItemDiscount{AmountSign::kUnsigned, field::kItemDiscount};
constexpr AmountField kPayment{AmountSign::kUnsigned, field::kClosingPayment};
constexpr AmountField kTotal{AmountSign::kSigned, field::kClosingTotal};
constexpr AmountField kClosingDiscount{AmountSign::kUnsigned, field::kClosingDiscount};
// The extended end and the card slip keep every amount's whole text.
constexpr AmountField kWholeSigned{AmountSign::kSigned, field::kWholeAmount};
constexpr AmountField kWholeUnsigned{AmountSign::kUnsigned, field::kWholeAmount};

// Usable at compile time, which the assertion below needs; an empty list gives 0.
constexpr std::size_t Largest(const std::size_t* widths, std::size_t count) {
  std::size_t largest = 0;
  for (std::size_t i = 0; i < count; ++i) largest = widths[i] > largest ? widths[i] : largest;
  return largest;
}
// Tests for equality, not just for enough room: the widest card text has to be 20 characters,
// which with the terminating zero makes the 21 in CardArguments. Changing a width past that, or
// the array alone, stops the build.
static_assert(Largest(field::kCardTexts, 10) + 1 == sizeof(CardArguments::texts[0]), "card text buffers fit");

bool Line(const char* text, const Label& label, std::size_t maxChars, CodePage page, char* out, Message* why) {
  return ToPrinterText(text, TextField{label.c_str(), maxChars, TextKind::kLine}, page, out, nullptr, why);
}

// count lines from lines (which may be null only when count is 0).
bool Lines(const char* const* lines, std::size_t count, std::size_t most, const char* label, const char* member,
           std::size_t maxChars, CodePage page, char (*out)[field::kHeaderLine + 1], Message* why) {
  // Comes before any line is converted, because out has room for only most rows; a fourth header
  // line would be written past the end.
  if (count > most) {
    why->Set("%s%s: %zu lines, at most %zu", label, member, count, most);
    return false;
  }
  if (count > 0 && lines == nullptr) {
    why->Set("%s%s: NULL with %zu lines", label, member, count);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!Line(lines[i], Label("%s%s[%zu]", label, member, i), maxChars, page, out[i], why)) return false;
  }
  return true;
}

}  // namespace

bool PrepareHeader(unsigned itemCount, const char* const* lines, std::size_t lineCount, const char* label,
                   CodePage page, HeaderArguments* out, Message* why) {
  // The label is joined on without a dot, so a prefix must bring its own: "receipt." gives
  // "receipt.item_count", and an empty label gives "item_count". PrepareClosing and PrepareCard
  // add the dot themselves.
  if (!ToNumberField(itemCount, Label("%sitem_count", label).c_str(), &out->itemCount, why)) return false;
  if (!Lines(lines, lineCount, kMaxHeaderLines, label, "lines", field::kHeaderLine, page, out->lines, why)) {
    return false;
  }
  // The narrowing loses nothing, since Lines has already refused more than kMaxHeaderLines.
  out->lineCount = static_cast<std::uint32_t>(lineCount);
  return true;
}

int SendHeader(FiscalPrinter& printer, const HeaderArguments& a) {
  return printer.TrsHdr(a.itemCount, a.lineCount, a.lines[0], a.lines[1], a.lines[2]);
}

// The member brings its own separator: label "receipt.items", index 2 and ".name" give
// "receipt.items[2].name", while "item" with kNotIndexed gives "item.name".
Label ItemName::With(const char* member) const {
  return index == kNotIndexed ? Label("%s%s", label, member) : Label("%s[%zu]%s", label, index, member);
}

namespace {

// A check run first with no name for its message: only when it fails is the
// name formatted, and the check run once more to word the message with it.
template <typename Check>
bool Named(const ItemName& name, const char* member, Check check) {
  // A failing check runs twice, and the second run words the message anew with the full name. A
  // check passed here must therefore give the same result both times and do no harm when repeated.
  if (check("")) return true;
  const Label label = name.With(member);
  return check(label.c_str());
}

}  // namespace

bool PrepareItem(unsigned line, const zdf_item* item, const ItemName& name, CodePage page, ItemArguments* out,
                 Message* why) {
  if (item == nullptr) {
    why->Set("%s: NULL", name.With("").c_str());
    return false;
  }
  // The line number is an argument of its own and no member of the item, so its name is joined
  // with a space: "item line", not "item.line".
  auto line_ok = [&](const char* l) { return ToNumberField(line, l, &out->line, why); };
  if (!Named(name, " line", line_ok)) return false;
  auto name_ok = [&](const char* l) {
    return ToPrinterText(item->name, TextField{l, field::kItemName, TextKind::kLine}, page, out->name, nullptr, why);
  };
  if (!Named(name, ".name", name_ok)) return false;
  // Looks at the converted text, so it relies on the conversion above having filled out->name.
  if (out->name[0] == '\0') {
    why->Set("%s: empty; an item needs a name", name.With(".name").c_str());
    return false;
  }
  auto quantity_ok = [&](const char* l) {
    return ToPrinterText(item->quantity, TextField{l, field::kItemQuantity, TextKind::kLine}, page, out->quantity,
                         nullptr, why);
  };
  if (!Named(name, ".quantity", quantity_ok)) return false;
  // Parses the converted text. SendItem sends that text, not the thousandths, which are kept in
  // the structure for other users of the prepared item.
  if (!ParseQuantity(out->quantity, &out->thousandths)) {
    why->Set("%s: \"%s\" is no quantity above 0 (digits, at most three decimals after '.' or ',')",
             name.With(".quantity").c_str(), item->quantity);
    return false;
  }
  // Only the capitals 'A' to 'G' pass; 'H' is reported as 0x48. The cast in the message keeps a
  // char above 0x7F at two digits where char is signed: 0xE9 instead of 0xFFFFFFE9.
  if (item->rate < 'A' || item->rate > 'G') {
    why->Set("%s: 0x%02X is no tax-rate letter 'A' to 'G'", name.With(".rate").c_str(),
             static_cast<unsigned char>(item->rate));
    return false;
  }
  // The rate travels as the character's code, not as an index: 'A' is 65 in ASCII, not 0.
  out->rate = static_cast<std::uint32_t>(item->rate);
  auto price_ok = [&](const char* l) { return ToPrinterAmount(item->price, l, kItemPrice, &out->price, why); };
  auto gross_ok = [&](const char* l) { return ToPrinterAmount(item->gross, l, kItemGross, &out->gross, why); };
  auto discount_ok = [&](const char* l) {
    return ToPrinterAmount(item->discount, l, kItemDiscount, &out->discount, why);
  };
  // Stops at the first amount that fails, so the message left in why belongs to that member.
  return Named(name, ".price", price_ok) && Named(name, ".gross", gross_ok) && Named(name, ".discount", discount_ok);
}

int SendItem(FiscalPrinter& printer, const ItemArguments& a) {
  // A discount of 0 means no discount and takes the simple line command; any other value needs the
  // extended one, which has a field for it.
  if (a.discount == 0) return printer.TrsLnSmp(a.line, a.name, a.quantity, a.rate, a.price, a.gross);
  return printer.TrsLnExt(a.line, 1, a.name, a.quantity, a.rate, a.price, a.gross, a.discount);
}

bool PrepareClosing(const zdf_closing* closing, const char* label, CodePage page, ClosingArguments* out, Message* why) {
  if (closing == nullptr) {
    why->Set("%s: NULL", label);
    return false;
  }
  if (!ToNumberField(closing->number, Label("%s.number", label).c_str(), &out->number, why) ||
      !ToNumberField(closing->number3, Label("%s.number3", label).c_str(), &out->number3, why) ||
      !ToNumberField(closing->number5, Label("%s.number5", label).c_str(), &out->number5, why)) {
    return false;
  }
  if (!Line(closing->cashier, Label("%s.cashier", label), field::kClosingCode, page, out->cashier, why)) return false;
  if (!Lines(closing->extra_lines, closing->extra_line_count, kMaxClosingLines, label, ".extra_lines",
             field::kHeaderLine, page, out->lines, why)) {
    return false;
  }
  out->lineCount = static_cast<std::uint32_t>(closing->extra_line_count);
  // All three amounts are converted before the form is chosen, because the choice below depends on
  // the converted discount.
  if (!ToPrinterAmount(closing->payment, Label("%s.payment", label).c_str(), kPayment, &out->payment, why) ||
      !ToPrinterAmount(closing->total, Label("%s.total", label).c_str(), kTotal, &out->total, why) ||
      !ToPrinterAmount(closing->discount, Label("%s.discount", label).c_str(), kClosingDiscount, &out->discount, why)) {
    return false;
  }
  out->discountMode = out->discount != 0 ? 1 : 0;
  // Picks the smallest form that can carry what was given. A discount or a number5 needs the full
  // form, even with no extra lines; one extra line or a number3 alone needs the extended form. The
  // standard form has fields for none of these, so it is left for closings where all of them are
  // 0.
  if (out->discount != 0 || out->number5 != 0) {
    out->form = ClosingArguments::Form::kFull;
  } else if (out->lineCount != 0 || out->number3 != 0) {
    out->form = ClosingArguments::Form::kExtended;
  } else {
    out->form = ClosingArguments::Form::kStandard;
  }
  return true;
}

int SendClosing(FiscalPrinter& printer, const ClosingArguments& a) {
  switch (a.form) {
    case ClosingArguments::Form::kStandard:
      return printer.TrsExitOkStd(a.number, a.cashier, a.payment, a.total);
    case ClosingArguments::Form::kExtended:
      return printer.TrsExitOkExt(a.number, a.lineCount, a.number3, a.cashier, a.lines[0], a.lines[1], a.lines[2],
                                  a.payment, a.total);
    // Leaves the switch for the return below it, so that the function ends in a return on every
    // path.
    case ClosingArguments::Form::kFull:
      break;
  }
  return printer.TrsExitOkFull(a.number, a.lineCount, a.number3, a.discountMode, a.number5, a.cashier, a.lines[0],
                               a.lines[1], a.lines[2], a.payment, a.total, a.discount);
}

bool PrepareExtendedEnd(const zdf_extended_end* end, CodePage page, ExtendedEndArguments* out, Message* why) {
  if (end == nullptr) {
    why->Set("end: NULL");
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (!ToNumberField(end->numbers[i], Label("end.numbers[%zu]", i).c_str(), &out->numbers[i], why)) return false;
  }
  if (!Line(end->cashier, Label("end.cashier"), field::kClosingCode, page, out->cashier, why)) return false;
  // Repeats the checks of Lines because that helper writes rows of the header's width, while these
  // rows have the width of an extended line.
  if (end->line_count > kMaxExtendedLines) {
    why->Set("end.lines: %zu lines, at most %zu", end->line_count, kMaxExtendedLines);
    return false;
  }
  if (end->line_count > 0 && end->lines == nullptr) {
    why->Set("end.lines: NULL with %zu lines", end->line_count);
    return false;
  }
  // Runs over all five rows, not just those given, since SendExtendedEnd passes on all five. With
  // a line_count of 2, rows 2 to 4 are converted from a null line, and the caller's array is not
  // read past its end.
  for (std::size_t i = 0; i < kMaxExtendedLines; ++i) {
    const char* line = i < end->line_count ? end->lines[i] : nullptr;
    if (!Line(line, Label("end.lines[%zu]", i), field::kExtendedLine, page, out->lines[i], why)) return false;
  }
  out->lineCount = static_cast<std::uint32_t>(end->line_count);
  for (std::size_t i = 0; i < 3; ++i) {
    if (!Line(end->texts[i], Label("end.texts[%zu]", i), field::kExtendedText, page, out->texts[i], why)) {
      return false;
    }
  }
  if (!ToPrinterAmount(end->amount1, "end.amount1", kWholeSigned, &out->amount1, why) ||
      !ToPrinterAmount(end->amount2, "end.amount2", kWholeUnsigned, &out->amount2, why)) {
    return false;
  }
  // Any nonzero has_extra becomes exactly 1. An amount without its flag is neither read nor
  // checked and goes out as 0, so the caller may leave it unset.
  for (std::size_t i = 0; i < 7; ++i) {
    out->flags[i] = end->has_extra[i] != 0 ? 1 : 0;
    out->extra[i] = 0;
    if (out->flags[i] != 0 &&
        !ToPrinterAmount(end->extra[i], Label("end.extra[%zu]", i).c_str(), kWholeUnsigned, &out->extra[i], why)) {
      return false;
    }
  }
  return true;
}

int SendExtendedEnd(FiscalPrinter& printer, const ExtendedEndArguments& a) {
  // The rows are listed by hand: if kMaxExtendedLines grew, the added entries would be null
  // pointers until they were listed here too.
  const char* lines[kMaxExtendedLines] = {a.lines[0], a.lines[1], a.lines[2], a.lines[3], a.lines[4]};
  return printer.TrsXEnd(a.lineCount, a.numbers[0], a.numbers[1], a.numbers[2], a.flags, a.cashier, lines, a.texts[0],
                         a.texts[1], a.texts[2], a.amount1, a.amount2, a.extra);
}

bool PrepareCard(const zdf_card_slip* slip, const char* label, CodePage page, CardArguments* out, Message* why) {
  if (slip == nullptr) {
    why->Set("%s: NULL", label);
    return false;
  }
  if (!ToNumberField(slip->number1, Label("%s.number1", label).c_str(), &out->number1, why) ||
      !ToNumberField(slip->number2, Label("%s.number2", label).c_str(), &out->number2, why)) {
    return false;
  }
  // This list, kNames and field::kCardTexts are matched by index, so a text moved in one must move
  // in the others. Entry 5, for example, is the card name, is called "card_name" in messages and
  // is limited by kCardTexts[5].
  const char* const texts[10] = {slip->till,        slip->cashier,      slip->receipt_number, slip->party,
                                 slip->terminal,    slip->card_name,    slip->card_number,    slip->expiry_month,
                                 slip->expiry_year, slip->authorisation};
  static const char* const kNames[10] = {"till",      "cashier",     "receipt_number", "party",       "terminal",
                                         "card_name", "card_number", "expiry_month",   "expiry_year", "authorisation"};
  for (std::size_t i = 0; i < 10; ++i) {
    if (!Line(texts[i], Label("%s.%s", label, kNames[i]), field::kCardTexts[i], page, out->texts[i], why)) {
      return false;
    }
  }
  // Only noted here; SendCard uses it to choose between two commands that take the same arguments.
  out->stored = slip->stored != 0;
  return ToPrinterAmount(slip->amount, Label("%s.amount", label).c_str(), kWholeUnsigned, &out->amount, why);
}

int SendCard(FiscalPrinter& printer, const CardArguments& a) {
  const char* texts[10];
  // The pointers lead into the rows of a, so they hold only as long as the prepared structure
  // does.
  for (std::size_t i = 0; i < 10; ++i) texts[i] = a.texts[i];
  return a.stored ? printer.StoCard(a.number1, a.number2, texts, a.amount)
                  : printer.TrsCard(a.number1, a.number2, texts, a.amount);
}

}  // namespace handle
}  // namespace zdf
