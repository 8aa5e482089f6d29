// The reply layouts the handle face promises to read strictly, written down a
// second time, independently of its readers: a reply the grammar rejects must
// never be taken as an answer, and a reply it accepts must be read exactly.
#ifndef ZORBIKDF_FUZZ_STRICT_GRAMMAR_H
#define ZORBIKDF_FUZZ_STRICT_GRAMMAR_H

#include <cstdint>
#include <string>
#include <vector>

namespace zdf_fuzz {
namespace grammar {

// What a read of the reply stores: up to and including the first ESC '\', or
// limit + 1 bytes when none comes that soon.  False when the input ends first
// (the read then waits in vain).
bool StoredReply(const std::string& input, std::size_t limit, std::string* stored);

// The body of a stored reply: ESC 'P', bytes without ESC, (withSum) two hex
// digits of 0xFF XOR those bytes, ESC '\'.
bool Body(const std::string& stored, bool withSum, std::string* body);

// Walks a body; each element consumed or the walk fails.
class Walk {
 public:
  explicit Walk(const std::string& body) : s_(body) {}
  bool Literal(const std::string& text);
  // 1 to maxDigits digits, within [low, high].
  bool Number(std::size_t maxDigits, long low, long high, long* value);
  // '-'?, 1 to 13 digits, ('.' and 1 or 2 digits)?, as hundredths.
  bool Amount(std::int64_t* hundredths);
  // The bytes up to the first stop (not taken), all printable.
  bool PrintableUntil(char stop, std::string* text);
  bool PrintableRest(std::string* text);
  bool Char(char c);
  bool End() const { return at_ == s_.size(); }
  std::size_t At() const { return at_; }
  const std::string& Text() const { return s_; }

 private:
  const std::string& s_;
  std::size_t at_ = 0;
};

bool Printable(unsigned char c);

}  // namespace grammar
}  // namespace zdf_fuzz

#endif
