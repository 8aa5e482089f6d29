// The builders of the device and service settings and of the display, with
// fuzzed numbers, texts and rate tables of exactly the length their count
// asks for; see support/command_check.h.
#include <vector>

#include "support/command_check.h"
#include "support/guarded.h"
#include "zorbikdf.h"

using namespace zdf_fuzz;

namespace {

// ESC 'P', up to 248 characters of text and the rest of the display frame.
constexpr std::size_t kLongestDisplayFrame = 255;

// The entries a count asks for: its low byte, 0 meaning 4.
std::size_t RatesAskedFor(int count) {
  std::size_t n = static_cast<unsigned>(count) & 0xFFu;
  return n == 0 ? 4 : n;
}

int SetRates(Args& a) {
  int count = a.Signed();
  Guarded<unsigned> rates(RatesAskedFor(count));
  for (std::size_t i = 0; i < rates.size(); ++i) rates[i] = a.Unsigned();
  return DfSetPTU(count, rates.get());
}

int SetServiceRates(Args& a) {
  int count = a.Signed();
  std::size_t n = RatesAskedFor(count);
  // More than seven are refused before anything is read.
  Guarded<unsigned> rates(n > 7 ? 0 : n);
  Guarded<unsigned char> flags(n > 7 ? 0 : n);
  for (std::size_t i = 0; i < rates.size(); ++i) rates[i] = a.Unsigned(), flags[i] = a.Byte();
  return DfDSvSetPTU(count, rates.get(), flags.get());
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"DfSetHdr", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int mode = a.Signed();
         return DfSetHdr(mode, a.Text());
       }},
      {"DfSetPTU", SumForm::kStandard, kLongestStandardFrame, SetRates},
      {"DfSetCk", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int v[6];
         for (int& x : v) x = a.Signed();
         return DfSetCk(v[0], v[1], v[2], v[3], v[4], v[5]);
       }},
      {"DfFeed", SumForm::kStandard, kLongestStandardFrame, [](Args& a) { return DfFeed(a.Signed()); }},
      {"DfDSP", SumForm::kNone, kLongestDisplayFrame,
       [](Args& a) {
         int type = a.Flag() ? a.Signed() : (a.Flag() ? 2 : 5);
         return DfDSP(type, a.Text());
       }},
      {"DfClearDSP", SumForm::kNone, kLongestDisplayFrame, [](Args&) { return DfClearDSP(); }},
      {"DfDSPDep", SumForm::kStandard, kLongestStandardFrame, [](Args& a) { return DfDSPDep(a.Unsigned()); }},
      {"DfSendMDOn", SumForm::kStandard, kLongestStandardFrame, [](Args&) { return DfSendMDOn(); }},
      {"DfSendMDOff", SumForm::kStandard, kLongestStandardFrame, [](Args&) { return DfSendMDOff(); }},
      {"DfSErMStd", SumForm::kStandard, kLongestStandardFrame, [](Args& a) { return DfSErMStd(a.Signed()); }},
      {"DfDSvSetCk", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int v[6];
         for (int& x : v) x = a.Signed();
         return DfDSvSetCk(v[0], v[1], v[2], v[3], v[4], v[5]);
       }},
      {"DfDSvSetNIP", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed();
         return DfDSvSetNIP(n, a.Text());
       }},
      {"DfDSvSetNU", SumForm::kStandard, kLongestStandardFrame,
       [](Args& a) {
         int n = a.Signed();
         const char *t1 = a.Text(), *t2 = a.Text(), *t3 = a.Text();
         return DfDSvSetNU(n, t1, t2, t3);
       }},
      {"DfDSvSetPTU", SumForm::kStandard, kLongestStandardFrame, SetServiceRates},
  };
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunOneCommand(Commands(), data, size);
  return 0;
}
