// The virtual paper roll: lines of 40 columns in UTF-8, on standard output or
// in a file, flushed after every printout so that a reader sees whole blocks.
#ifndef DFSIM_PAPER_H
#define DFSIM_PAPER_H

#include <cstdio>
#include <string>

#include "codepage.h"

namespace dfsim {

constexpr int kPaperWidth = 40;

// An amount in hundredths as the paper shows it: "7,00", "-1,50".
std::string Money(long long hundredths);
// A rate in hundredths of a percent: "23%", "5,50%".
std::string Percent(long long hundredths);

class Paper {
 public:
  Paper(std::FILE* out, Codepage codepage) : out_(out), codepage_(codepage) {}

  // A text from the till, in the printer's code page, as UTF-8.
  std::string Text(const std::string& raw) const { return ToUtf8(raw, codepage_); }

  void Line(const std::string& utf8);
  // left and right on one line, right flush with the margin.
  void Pair(const std::string& left, const std::string& right);
  void Centre(const std::string& utf8);
  void Rule(char c);
  void Blank() { Line(""); }
  // Ends a printout: everything so far reaches the file.
  void Flush();

 private:
  std::FILE* out_;
  Codepage codepage_;
};

}  // namespace dfsim

#endif
