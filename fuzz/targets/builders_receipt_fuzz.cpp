// The receipt's command builders (header, item lines, closings, the extended
// end, card slips) with fuzzed numbers and texts; see support/command_check.h
// for the verdict.
#include <vector>

#include "support/command_check.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

namespace {

// Eleven three-digit numbers, every text at its limit, the longest amounts,
// the check sum and the framing stay within this.
constexpr std::size_t kLongestExtendedEnd = 511;

// An entry holds the builder's name, the form of its check sum, a frame limit and a callback that
// draws the arguments and returns the builder's result. The table is built on the first call and
// shared by later inputs; the callbacks capture nothing, so no input leaves a trace in it.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"DfTrsHdr", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         // Draws go into named variables because C++ leaves the order of calls inside an argument
         // list open. Declarators run left to right, so the same bytes give the same arguments
         // under any compiler.
         unsigned n = a.Unsigned(), count = a.Unsigned();
         // The lines are drawn whatever count says, so the two need not agree.
         const char *l1 = a.Text(), *l2 = a.Text(), *l3 = a.Text();
         return DfTrsHdr(n, count, l1, l2, l3);
       }},
      {"DfTrsLnSmp", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         unsigned n = a.Unsigned(), rate = a.Unsigned(), price = a.Unsigned(), gross = a.Unsigned();
         const char *name = a.Text(), *quantity = a.Text();
         // Numbers are drawn before texts, but the builder takes name and quantity right after n.
         return DfTrsLnSmp(n, name, quantity, rate, price, gross);
       }},
      {"DfTrsLnExt", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         unsigned n = a.Unsigned(), mode = a.Unsigned(), rate = a.Unsigned(), price = a.Unsigned(),
                  gross = a.Unsigned(), discount = a.Unsigned();
         const char *name = a.Text(), *quantity = a.Text();
         return DfTrsLnExt(n, mode, name, quantity, rate, price, gross, discount);
       }},
      {"DfTrsExitCancel", SumForm::kStandard, kLongestStandardFrame, [](Args&) { return DfTrsExitCancel(); }},
      {"DfTrsExitOkStd", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         unsigned n = a.Unsigned(), payment = a.Unsigned();
         int total = a.Signed();
         const char* code = a.Text();
         return DfTrsExitOkStd(n, code, payment, total);
       }},
      {"DfTrsExitOkExt", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         unsigned n = a.Unsigned(), count = a.Unsigned(), n3 = a.Unsigned(), payment = a.Unsigned();
         int total = a.Signed();
         const char *code = a.Text(), *l1 = a.Text(), *l2 = a.Text(), *l3 = a.Text();
         return DfTrsExitOkExt(n, count, n3, code, l1, l2, l3, payment, total);
       }},
      {"DfTrsExitOkFull", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         unsigned n = a.Unsigned(), count = a.Unsigned(), n3 = a.Unsigned(), mode = a.Unsigned(),
                  n5 = a.Unsigned(), payment = a.Unsigned(), discount = a.Unsigned();
         int total = a.Signed();
         const char *code = a.Text(), *l1 = a.Text(), *l2 = a.Text(), *l3 = a.Text();
         return DfTrsExitOkFull(n, count, n3, mode, n5, code, l1, l2, l3, payment, total, discount);
       }},
      {"DfTrsXEnd", SumForm::kShort, kLongestExtendedEnd,
       [](Args& a) {
         // This is the table's one command with the short sum, where 0x0A is written as "a" and
         // not "0A".
         unsigned count = a.Unsigned(), n2 = a.Unsigned(), n3 = a.Unsigned(), n4 = a.Unsigned();
         unsigned f[7], x[7];
         // A set flag gives 0 and draws no number, so the later draws shift with it. With the four
         // numbers above, these seven make the eleven that precede code in the call.
         for (unsigned& v : f) v = a.Flag() ? 0 : a.Unsigned();
         for (unsigned& v : x) v = a.Unsigned();
         int amount1 = a.Signed();
         unsigned amount2 = a.Unsigned();
         const char* code = a.Text();
         const char* l[5];
         for (const char*& line : l) line = a.Text();
         const char *t1 = a.Text(), *t2 = a.Text(), *t3 = a.Text();
         // The seven x values come last in the call, although they were drawn before the amounts
         // and the texts.
         return DfTrsXEnd(count, n2, n3, n4, f[0], f[1], f[2], f[3], f[4], f[5], f[6], code, l[0], l[1], l[2], l[3],
                          l[4], t1, t2, t3, amount1, amount2, x[0], x[1], x[2], x[3], x[4], x[5], x[6]);
       }},
      {"DfTrsCard", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         unsigned n1 = a.Unsigned(), n2 = a.Unsigned(), amount = a.Unsigned();
         const char* t[10];
         // All ten pointers are used at once in the call, so a later a.Text() must leave the
         // earlier texts alive.
         for (const char*& text : t) text = a.Text();
         return DfTrsCard(n1, n2, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], amount);
       }},
      {"DfStoCard", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         // The draws match DfTrsCard's one for one, so equal bytes hand both builders equal
         // arguments.
         unsigned n1 = a.Unsigned(), n2 = a.Unsigned(), amount = a.Unsigned();
         const char* t[10];
         for (const char*& text : t) text = a.Text();
         return DfStoCard(n1, n2, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], amount);
       }},
  };
  return commands;
}

}  // namespace

// libFuzzer looks this function up by its unmangled name, hence the C linkage. Returning 0 lets it
// keep the input in its corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunOneCommand(Commands(), data, size);
  return 0;
}
