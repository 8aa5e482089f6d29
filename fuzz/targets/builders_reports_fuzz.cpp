// The builders of reports, the extended shift report, the cashier and cash
// commands, with fuzzed numbers, texts (null ones where the shift report
// promises to refuse them) and amount lists; see support/command_check.h.
#include <vector>

#include "support/command_check.h"
#include "support/guarded.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

namespace {

// The limit for DfCshRepExt alone, which takes 23 texts, 10 single numbers and 16 list amounts;
// the other entries use kLongestStandardFrame.
constexpr std::size_t kLongestShiftReport = 1023;

// A text, or now and then none.
const char* MaybeText(Args& a) { return a.Input().ConsumeIntegralInRange<int>(0, 31) == 0 ? nullptr : a.Text(); }

// Gathers the arguments in arrays first, since the order of calls inside the long argument list
// would be unspecified, whereas a braced list and a loop draw from left to right. One input thus
// builds the same report under any compiler.
int ShiftReport(Args& a) {
  int counts[3] = {a.Signed(), a.Signed(), a.Signed()};
  const char* shift = MaybeText(a);
  const char* cashier = MaybeText(a);
  const char* lines[16];
  for (const char*& line : lines) line = MaybeText(a);
  const char* text15[2] = {MaybeText(a), MaybeText(a)};
  int sums[7];
  for (int& s : sums) s = a.Signed();
  // The lists have exactly 8, 4 and 4 elements. Reading list1[8] lands in the poisoned guard, so
  // AddressSanitizer reports it on the spot. The buffers live until the call below has returned.
  Guarded<int> list1(8), list2(4), list3(4);
  for (std::size_t i = 0; i < 8; ++i) list1[i] = a.Signed();
  // The comma makes list2 and list3 take turns: list2[0], list3[0], list2[1] and so on.
  for (std::size_t i = 0; i < 4; ++i) list2[i] = a.Signed(), list3[i] = a.Signed();
  const int* lists[3] = {list1.get(), list2.get(), list3.get()};
  // At most one list pointer becomes null. An exhausted input yields the range's minimum, 0, so
  // short inputs take this branch too.
  if (a.Input().ConsumeIntegralInRange<int>(0, 31) == 0) lists[a.Pick(3)] = nullptr;
  const char* text5[3] = {MaybeText(a), MaybeText(a), MaybeText(a)};
  // Only sums[0] and sums[1] precede the lists; the other five follow them.
  return DfCshRepExt(counts[0], counts[1], counts[2], shift, cashier, lines[0], lines[1], lines[2], lines[3],
                     lines[4], lines[5], lines[6], lines[7], lines[8], lines[9], lines[10], lines[11], lines[12],
                     lines[13], lines[14], lines[15], text15[0], text15[1], sums[0], sums[1], lists[0], lists[1],
                     lists[2], sums[2], sums[3], sums[4], sums[5], sums[6], text5[0], text5[1], text5[2]);
}

// ShiftReport is the only callback here that draws through MaybeText, and the only entry with the
// short sum.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"DfDayRepStd", SumForm::kStandard, kLongestStandardFrame, [](Args&) { return DfDayRepStd(); }},
      {"DfDayRepExt", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         // Nothing ties the three numbers to a real date, so a 31 February can reach the builder.
         int y = a.Signed(), m = a.Signed(), d = a.Signed();
         return DfDayRepExt(y, m, d);
       }},
      {"DfFskRep", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int v[7];
         for (int& x : v) x = a.Signed();
         return DfFskRep(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
       }},
      {"DfCshRep", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed();
         const char *shift = a.Text(), *cashier = a.Text();
         return DfCshRep(n, shift, cashier);
       }},
      {"DfDBRepStart", SumForm::kStandard, kLongestStandardFrame, [](Args&) { return DfDBRepStart(); }},
      {"DfDBRepTest", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         const char *first = a.Text(), *second = a.Text();
         return DfDBRepTest(first, second);
       }},
      {"DfDBRepEnd", SumForm::kStandard, kLongestStandardFrame, [](Args&) { return DfDBRepEnd(); }},
      {"DfCshRepExt", SumForm::kShort, kLongestShiftReport, ShiftReport},
      {"DfLogin", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed();
         const char *cashier = a.Text(), *number = a.Text();
         return DfLogin(n, cashier, number);
       }},
      {"DfLogout", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed();
         const char *cashier = a.Text(), *number = a.Text();
         return DfLogout(n, cashier, number);
       }},
      {"DfIncCsh", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed(), amount = a.Signed();
         return DfIncCsh(n, amount);
       }},
      {"DfDecCsh", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed(), amount = a.Signed();
         return DfDecCsh(n, amount);
       }},
      {"DfCshSts", SumForm::kStandard, kLongestStandardFrame, [](Args& a) { return DfCshSts(a.Signed()); }},
      {"DfStoCsh", SumForm::kStandard, kLongestStandardFrame, [](Args& a) { return DfStoCsh(a.Signed()); }},
      {"DfOpak", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed();
         // n has its own statement because two draws inside the call could run in either order.
         return DfOpak(n, a.Text());
       }},
  };
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The table is static, so only the first input pays for building it.
  RunOneCommand(Commands(), data, size);
  return 0;
}
