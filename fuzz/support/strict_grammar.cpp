/*
 * Cuts a reply out of raw input, checks its framing and sum, then reads the body field by field.
 * StoredReply yields the stored bytes, Body strips them to the payload, and a Walk moves one
 * position through it. A Walk only refers to the body string, which must outlive it. Leftover
 * bytes fail no step, so a caller has to ask End() last.
 */
#include "support/strict_grammar.h"

#include <cctype>

namespace zdf_fuzz {
namespace grammar {

bool StoredReply(const std::string& input, std::size_t limit, std::string* stored) {
  for (std::size_t i = 0; i < input.size() && i <= limit; ++i) {
    if (i >= 1 && input[i] == '\\' && input[i - 1] == '\x1B') {
      *stored = input.substr(0, i + 1);
      return true;
    }
    // With limit 4 and no ending, five bytes are stored; an ending completed at index 4 was
    // already taken above.
    if (i == limit) {
      *stored = input.substr(0, limit + 1);
      return true;
    }
  }
  return false;
}

bool Body(const std::string& stored, bool withSum, std::string* body) {
  if (stored.size() < 4 || stored[0] != '\x1B' || stored[1] != 'P') return false;
  if (stored[stored.size() - 2] != '\x1B' || stored.back() != '\\') return false;
  std::string inner = stored.substr(2, stored.size() - 4);
  if (inner.find('\x1B') != std::string::npos) return false;
  if (withSum) {
    if (inner.size() < 2) return false;
    std::string digits = inner.substr(inner.size() - 2);
    if (!std::isxdigit(static_cast<unsigned char>(digits[0])) || !std::isxdigit(static_cast<unsigned char>(digits[1]))) {
      return false;
    }
    inner.resize(inner.size() - 2);
    unsigned sum = 0xFF;
    for (unsigned char c : inner) sum ^= c;
    // For the inner text "0CF" the payload is "0", and 0xFF XOR 0x30 is 0xCF, so it passes; "0cf"
    // would too.
    if (std::stoul(digits, nullptr, 16) != sum) return false;
  }
  *body = inner;
  return true;
}

// Bytes from 0x80 up pass; only the ASCII control codes are refused.
bool Printable(unsigned char c) { return c >= 0x20 && c != 0x7F; }

bool Walk::Literal(const std::string& text) {
  if (s_.compare(at_, text.size(), text) != 0) return false;
  at_ += text.size();
  return true;
}

bool Walk::Number(std::size_t maxDigits, long low, long high, long* value) {
  std::size_t n = 0;
  long v = 0;
  while (at_ + n < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_ + n]))) {
    v = v * 10 + (s_[at_ + n] - '0');
    // Leading zeros count as digits, so "007" fails with maxDigits 2.
    if (++n > maxDigits) return false;
  }
  if (n == 0 || v < low || v > high) return false;
  at_ += n;
  *value = v;
  return true;
}

// "-12.5" gives -1250: 12 becomes 1200 and the lone 5 counts as 50. Unlike Number, a failure can
// leave the position moved.
bool Walk::Amount(std::int64_t* hundredths) {
  bool negative = Char('-');
  std::int64_t magnitude = 0;
  std::size_t n = 0;
  while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
    magnitude = magnitude * 10 + (s_[at_++] - '0');
    if (++n > 13) return false;
  }
  if (n == 0) return false;
  magnitude *= 100;
  if (Char('.')) {
    long decimals = 0;
    std::size_t before = at_;
    while (at_ < s_.size() && at_ - before < 2 && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
      decimals = decimals * 10 + (s_[at_++] - '0');
    }
    if (at_ == before) return false;
    if (at_ - before == 1) decimals *= 10;
    magnitude += decimals;
  }
  *hundredths = negative ? -magnitude : magnitude;
  return true;
}

bool Walk::PrintableUntil(char stop, std::string* text) {
  std::size_t end = s_.find(stop, at_);
  // Without a stop the text runs to the end and can still succeed, so the caller must test for the
  // stop with Char.
  if (end == std::string::npos) end = s_.size();
  *text = s_.substr(at_, end - at_);
  for (unsigned char c : *text) {
    if (!Printable(c)) return false;
  }
  at_ = end;
  return true;
}

bool Walk::PrintableRest(std::string* text) {
  *text = s_.substr(at_);
  for (unsigned char c : *text) {
    if (!Printable(c)) return false;
  }
  at_ = s_.size();
  return true;
}

bool Walk::Char(char c) {
  if (at_ >= s_.size() || s_[at_] != c) return false;
  ++at_;
  return true;
}

}  // namespace grammar
}  // namespace zdf_fuzz
