/*
 * Lays out text on a 40-column roll and formats amounts and rates for it. Widths are counted in
 * characters, not bytes, and every layout method ends in Line, which writes to the stream; Flush
 * then pushes the printout through.
 */
#include "paper.h"

#include <cstdlib>

namespace dfsim {
namespace {

// Columns of a UTF-8 text: its code points.
int Columns(const std::string& utf8) {
  int n = 0;
  for (char c : utf8) {
    // Bytes of the form 10xxxxxx continue a character, so a two-byte Polish letter counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

std::string Money(long long hundredths) {
  long long magnitude = std::llabs(hundredths);
  char text[32];
  // The sign is printed apart, since -50 / 100 is 0 and would lose it: -50 gives "-0,50".
  std::snprintf(text, sizeof text, "%s%lld,%02lld", hundredths < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  return text;
}

std::string Percent(long long hundredths) {
  char text[32];
  if (hundredths % 100 == 0) {
    std::snprintf(text, sizeof text, "%lld%%", hundredths / 100);
  } else {
    std::snprintf(text, sizeof text, "%lld,%02lld%%", hundredths / 100, hundredths % 100);
  }
  return text;
}

void Paper::Line(const std::string& utf8) {
  std::fputs(utf8.c_str(), out_);
  std::fputc('\n', out_);
}

void Paper::Pair(const std::string& left, const std::string& right) {
  int gap = kPaperWidth - Columns(left) - Columns(right);
  // At least one space must separate the texts. With 30 and 12 columns the gap is -2, so right
  // goes on its own line behind 28 spaces.
  if (gap < 1) {
    Line(left);
    gap = kPaperWidth - Columns(right);
    Line(std::string(gap > 0 ? gap : 0, ' ') + right);
    return;
  }
  Line(left + std::string(gap, ' ') + right);
}

void Paper::Centre(const std::string& utf8) {
  int gap = (kPaperWidth - Columns(utf8)) / 2;
  Line(std::string(gap > 0 ? gap : 0, ' ') + utf8);
}

void Paper::Rule(char c) { Line(std::string(kPaperWidth, c)); }

void Paper::Flush() { std::fflush(out_); }

}  // namespace dfsim
