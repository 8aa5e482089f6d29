// The reports: daily, for a date, periodic, a cashier's shift, the
// line-by-line "#b" report and the extended shift report.
#include <cstring>

#include "handle/arguments.h"
#include "protocol/field_widths.h"

using namespace zdf::handle;
namespace field = zdf::field;

namespace {

// "#b": both texts of a line together, as the command's buffer holds them.
constexpr std::size_t kShiftGroupSizes[3] = {8, 4, 4};
// Both limits refuse negative amounts; they differ in the field width an amount has to fit.
constexpr AmountField kShiftListEntry{zdf::AmountSign::kUnsigned, field::kShiftReportListEntry};
constexpr AmountField kShiftSum{zdf::AmountSign::kUnsigned, field::kWholeAmount};
// The group lines go whole, and the frame that carries them all takes 1023
// bytes: together they cannot be longer.
constexpr std::size_t kShiftLinesMax = 1023;

// Tests the pointer before any member is read, then has DateArgument check the whole date and give
// the year for the command. Month and day are cast after that check has passed. The label names
// the date in messages, so a period can tell "from" and "to" apart.
bool DateOf(zdf_printer* printer, const zdf_date* date, const char* label, std::uint32_t* year2, std::uint32_t* month,
            std::uint32_t* day) {
  if (!PointerArgument(printer, date, label)) return false;
  if (!DateArgument(printer, date->year, date->month, date->day, label, kFirstYear, kLastYear, year2)) return false;
  *month = static_cast<std::uint32_t>(date->month);
  *day = static_cast<std::uint32_t>(date->day);
  return true;
}

// Storage for the converted texts of one extended shift report. The report structure holds
// pointers into it, so it must stay in place, neither copied nor moved, until the command has been
// sent.
struct ShiftTexts {
  char shift[field::kShift + 1];
  char cashier[field::kCashier + 1];
  // Every group line, each with its terminating zero.
  char lines[kShiftLinesMax + 16];
  // Offset of the next free byte in lines, terminating zeros included. It runs on across the three
  // groups, which share the one buffer.
  std::size_t used = 0;
  char text15[2][field::kShiftReportText15 + 1];
  char text5[3][field::kShiftReportText5 + 1];
};

// Converts one group's lines, appends them to the shared buffer and sets all size entries of
// pointers. The count is checked against size first, since pointers has no room for more. On
// failure some entries may already be set, and the caller then gives up the report.
bool Group(zdf_printer* printer, const char* const* lines, std::size_t count, std::size_t size, const char* name,
           ShiftTexts* texts, const char** pointers) {
  if (count > size) {
    printer->message.Set("report.%s: %zu lines, at most %zu", name, count, size);
    return false;
  }
  // A null array is accepted for an empty group, as nothing is read from it.
  if (count > 0 && lines == nullptr) {
    printer->message.Set("report.%s: NULL with %zu lines", name, count);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    Label label("report.%s[%zu]", name, i);
    // A line is converted here first because its length is known only afterwards, and that length
    // decides whether it still fits the shared buffer.
    char line[kShiftLinesMax + 1];
    std::size_t length = 0;
    if (!TextArgument(printer, lines[i], label.c_str(), kShiftLinesMax, line, TextKind::kLine, &length)) return false;
    // The groups take 8 + 4 + 4 = 16 lines, and the buffer has 16 bytes beyond 1023 for their
    // zeros. A full set totalling 1023 characters uses 1039 bytes and just fits; one more
    // character is refused.
    if (texts->used + length + 1 > sizeof texts->lines) {
      printer->message.Set("%s: the report's lines together exceed the %zu bytes of its frame", label.c_str(),
                           kShiftLinesMax);
      return false;
    }
    pointers[i] = texts->lines + texts->used;
    std::memcpy(texts->lines + texts->used, line, length + 1);
    texts->used += length + 1;
  }
  // Unused places get an empty text in place of a null pointer. A group of size 4 with 2 lines has
  // entries 2 and 3 filled here.
  for (std::size_t i = count; i < size; ++i) pointers[i] = "";
  return true;
}

}  // namespace

extern "C" {

int zdf_report_daily(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.DayRepStd(), "\"0#r\" (daily report)");
}

int zdf_report_daily_for(zdf_printer* printer, const zdf_date* date) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t y = 0, m = 0, d = 0;
  if (!DateOf(printer, date, "date", &y, &m, &d)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.DayRepExt(y, m, d), "\"1;y;m;d#r\" (daily report for a date)");
}

// Both dates are checked on their own before they are compared, so the comparison works on
// pointers and values that have passed. A period of a single day, with from equal to to, is
// accepted.
int zdf_report_periodic(zdf_printer* printer, const zdf_date* from, const zdf_date* to, int full) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  if (!DateOf(printer, from, "from", &y1, &m1, &d1) || !DateOf(printer, to, "to", &y2, &m2, &d2)) {
    return ZDF_E_ARGUMENT;
  }
  // Each date becomes one number that sorts by time: 2024-03-05 gives 20240305. The caller's full
  // years are used, not the converted ones sent to the printer.
  const long first = (from->year * 100L + from->month) * 100L + from->day;
  const long last = (to->year * 100L + to->month) * 100L + to->day;
  if (first > last) {
    return Fail(printer, ZDF_E_ARGUMENT, "from: %04d-%02d-%02d is after to: %04d-%02d-%02d", from->year, from->month,
                from->day, to->year, to->month, to->day);
  }
  // Any nonzero full is sent as 1.
  return AfterCommand(printer, printer->core.FskRep(y1, m1, d1, y2, m2, d2, full != 0 ? 1 : 0),
                      "\"#o\" (periodic report)");
}

int zdf_report_shift(zdf_printer* printer, unsigned number, const char* shift, const char* cashier) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::uint32_t n = 0;
  char shiftText[field::kShift + 1];
  char cashierText[field::kCashier + 1];
  // The checks run from left to right and stop at the first failure, so the message is about the
  // first wrong argument.
  if (!NumberArgument(printer, number, "number", &n) ||
      !TextArgument(printer, shift, "shift", field::kShift, shiftText) ||
      !TextArgument(printer, cashier, "cashier", field::kCashier, cashierText)) {
    return ZDF_E_ARGUMENT;
  }
  return AfterCommand(printer, printer->core.CshRep(n, shiftText, cashierText), "\"#k\" (shift report)");
}

int zdf_report_lines_begin(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.DBRepStart(), "\"0#b\" (line report start)");
}

// Sends one line of the report that zdf_report_lines_begin starts and zdf_report_lines_end
// finishes. The order of the three calls is left to the caller; nothing here tracks it.
int zdf_report_line(zdf_printer* printer, const char* first, const char* second) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  char firstText[field::kReportLine + 1];
  char secondText[field::kReportLine + 1];
  std::size_t a = 0, b = 0;
  if (!TextArgument(printer, first, "first", field::kReportLine, firstText, TextKind::kLine, &a) ||
      !TextArgument(printer, second, "second", field::kReportLine, secondText, TextKind::kLine, &b)) {
    return ZDF_E_ARGUMENT;
  }
  // Each text alone may fill the whole width, but the two share it: with a first text of full
  // width the second has to be empty.
  if (a + b > field::kReportLine) {
    return Fail(printer, ZDF_E_ARGUMENT, "first and second: %zu characters together, at most %zu", a + b,
                field::kReportLine);
  }
  return AfterCommand(printer, printer->core.DBRepTest(firstText, secondText), "\"1#b\" (report line)");
}

int zdf_report_lines_end(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.DBRepEnd(), "\"2#b\" (line report end)");
}

// Fills r piece by piece and sends it once everything has passed, so a wrong argument leaves the
// printer untouched by this report. The texts and lists that r points to are locals of this
// function and live until the command returns.
int zdf_report_shift_extended(zdf_printer* printer, const zdf_shift_report* report) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  if (!PointerArgument(printer, report, "report")) return ZDF_E_ARGUMENT;
  ShiftTexts texts;
  zdf::FiscalPrinter::ShiftReport r{};
  const char* const* groups[3] = {report->group1, report->group2, report->group3};
  const std::size_t counts[3] = {report->group1_count, report->group2_count, report->group3_count};
  // These point at the arrays inside r, so Group writes the line pointers straight into the
  // report.
  const char** groupPointers[3] = {r.group1, r.group2, r.group3};
  static const char* const kGroupNames[3] = {"group1", "group2", "group3"};
  for (std::size_t g = 0; g < 3; ++g) {
    if (!Group(printer, groups[g], counts[g], kShiftGroupSizes[g], kGroupNames[g], &texts, groupPointers[g])) {
      return ZDF_E_ARGUMENT;
    }
    // The true count goes along with the lines, since the places filled with empty texts would
    // otherwise look like lines.
    r.lineCounts[g] = static_cast<std::uint32_t>(counts[g]);
  }
  if (!TextArgument(printer, report->shift, "report.shift", field::kShift, texts.shift) ||
      !TextArgument(printer, report->cashier, "report.cashier", field::kCashier, texts.cashier)) {
    return ZDF_E_ARGUMENT;
  }
  r.shift = texts.shift;
  r.cashier = texts.cashier;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!TextArgument(printer, report->text15[i], Label("report.text15[%zu]", i).c_str(), field::kShiftReportText15,
                      texts.text15[i])) {
      return ZDF_E_ARGUMENT;
    }
    r.text15[i] = texts.text15[i];
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (!TextArgument(printer, report->text5[i], Label("report.text5[%zu]", i).c_str(), field::kShiftReportText5,
                      texts.text5[i])) {
      return ZDF_E_ARGUMENT;
    }
    r.text5[i] = texts.text5[i];
  }
  // r receives the addresses of these arrays below, so they are declared at function level and not
  // inside the loop that fills them.
  std::uint32_t list1[8], list2[4], list3[4];
  struct List {
    const zdf_amount* from;
    std::uint32_t* to;
    std::size_t count;
    const char* name;
  } lists[] = {
      {report->list1, list1, 8, "list1"}, {report->list2, list2, 4, "list2"}, {report->list3, list3, 4, "list3"}};
  // The lists have fixed lengths of 8, 4 and 4, and every entry is checked, however many lines the
  // matching group has. Entries without a use therefore still need a valid amount.
  for (const List& l : lists) {
    for (std::size_t i = 0; i < l.count; ++i) {
      if (!AmountArgument(printer, l.from[i], Label("report.%s[%zu]", l.name, i).c_str(), kShiftListEntry, &l.to[i])) {
        return ZDF_E_ARGUMENT;
      }
    }
  }
  r.sumList1 = list1;
  r.sumList2 = list2;
  r.sumList3 = list3;
  // The sums are held in r itself, so they are converted in place without a local array.
  for (std::size_t i = 0; i < 2; ++i) {
    if (!AmountArgument(printer, report->sums12[i], Label("report.sums12[%zu]", i).c_str(), kShiftSum, &r.sums12[i])) {
      return ZDF_E_ARGUMENT;
    }
  }
  for (std::size_t i = 0; i < 5; ++i) {
    if (!AmountArgument(printer, report->sums37[i], Label("report.sums37[%zu]", i).c_str(), kShiftSum, &r.sums37[i])) {
      return ZDF_E_ARGUMENT;
    }
  }
  return AfterCommand(printer, printer->core.CshRepExt(r), "\"#f\" (extended shift report)");
}

}  // extern "C"
