// The extended shift report "#f": a cashier's shift report with three groups
// of lines (8, 4 and 4), three lists of amounts of the same sizes, seven more
// amounts and five short texts.  Its frames outgrow SendCommand's frame area,
// so the command composes the whole frame, with the short lower-case check
// sum, and writes it with one WriteBlock.
#include "os/memory_probe.h"
#include "core/printer.h"
#include "protocol/field_widths.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

namespace zdf {
namespace {

// The longest frame the printer takes is 1023 bytes; the buffer adds the
// terminating zero.  Only the lines are uncut, so only they can outgrow it.
constexpr std::size_t kFrameBuffer = 1024;

// A text field cut to width and ended by CR.  A null text cannot be read.
bool CutText(Payload& frame, const char* text, std::size_t width) {
  if (text == nullptr) return false;
  frame.Text(text, width).Char('\r');
  return true;
}

// The caller's lines of one group, as many as count asks for (at most the
// group's size), each sent whole; then empty fields up to the group's size.
bool LineGroup(Payload& frame, std::uint32_t count, const char* const* lines, std::size_t size) {
  std::size_t taken = count & 0xFFu;
  if (taken > size) taken = size;
  for (std::size_t i = 0; i < taken; ++i) {
    if (lines[i] == nullptr) return false;
    frame.Text(lines[i]).Char('\r');
  }
  for (std::size_t i = taken; i < size; ++i) frame.Char('\r');
  return true;
}

// The three amount lists, copied out of the caller's memory in one go, so
// that none need be aligned; false, nothing read, when any byte of them
// cannot be.
struct AmountLists {
  std::uint32_t list1[8];
  std::uint32_t list2[4];
  std::uint32_t list3[4];
};

bool CopyAmountLists(const FiscalPrinter::ShiftReport& r, AmountLists* out) {
  const MemoryRange ranges[] = {{r.sumList1, out->list1, sizeof out->list1},
                                {r.sumList2, out->list2, sizeof out->list2},
                                {r.sumList3, out->list3, sizeof out->list3}};
  return CopyReadable(ranges, sizeof ranges / sizeof ranges[0]);
}

// Every entry of a list is sent, whatever the counts.
template <std::size_t N>
void AmountList(Payload& frame, const std::uint32_t (&values)[N]) {
  for (std::uint32_t value : values) {
    frame.Amount(value, AmountSign::kUnsigned, field::kShiftReportListEntry).Char('/');
  }
}

Payload& WholeAmount(Payload& frame, std::uint32_t amount) {
  return frame.Amount(amount, AmountSign::kUnsigned, field::kWholeAmount).Char('/');
}

// Fields 2 to 12 of the frame; false when some input cannot be read.
bool ShiftReportFields(Payload& frame, const FiscalPrinter::ShiftReport& r) {
  frame.Number(r.lineCounts[0]).Char(';').Number(r.lineCounts[1]).Char(';').Number(r.lineCounts[2]);
  frame.Text("#f");
  if (!CutText(frame, r.shift, field::kShift) || !CutText(frame, r.cashier, field::kCashier)) return false;
  if (!LineGroup(frame, r.lineCounts[0], r.group1, 8) || !LineGroup(frame, r.lineCounts[1], r.group2, 4) ||
      !LineGroup(frame, r.lineCounts[2], r.group3, 4)) {
    return false;
  }
  if (!CutText(frame, r.text15[0], field::kShiftReportText15) || !CutText(frame, r.text15[1], field::kShiftReportText15)) {
    return false;
  }
  WholeAmount(frame, r.sums12[0]);
  WholeAmount(frame, r.sums12[1]);
  // The guarded stretch: the three lists are bare pointers.
  AmountLists lists;
  if (!CopyAmountLists(r, &lists)) return false;
  AmountList(frame, lists.list1);
  AmountList(frame, lists.list2);
  AmountList(frame, lists.list3);
  for (std::uint32_t sum : r.sums37) WholeAmount(frame, sum);
  for (const char* text : r.text5) {
    if (!CutText(frame, text, field::kShiftReportText5)) return false;
  }
  return true;
}

}  // namespace

int FiscalPrinter::CshRepExt(const ShiftReport& report) {
  char buffer[kFrameBuffer];
  Payload frame(buffer, sizeof buffer);
  BeginFrame(frame);
  if (!ShiftReportFields(frame, report)) {
    // Nothing is written and the text stays.  Unlike every other failure this
    // one sets the mask rather than adding to it, so that it reads exactly
    // 0x10 afterwards.
    link_.Errors().ReplaceFlags(error_value::kRefused);
    return 0;
  }
  // Over the payload only: from the byte after ESC 'P' to the last CR.
  EndFrameWithShortSum(frame);
  if (frame.Overflowed()) {
    link_.Errors().RecordError(error_value::kRefused, "CshRepExt(): frame too long");
    return 0;
  }
  return WriteFrame(link_, frame);
}

}  // namespace zdf
