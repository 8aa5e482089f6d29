// Reading a command payload: the numeric prefix, the command code and the
// fields after it (texts ended by CR, amounts and codes ended by '/').
#ifndef DFSIM_FIELDS_H
#define DFSIM_FIELDS_H

#include <cstdint>
#include <string>
#include <vector>

namespace dfsim {

struct Command {
  std::vector<long long> numbers;  // the prefix, "1;2" gives {1, 2}
  std::string code;                // "$h", "#r" ...
  std::string rest;                // everything after the code
};

// False when the payload has no well-formed prefix and code: the printer does
// not recognise it.
bool SplitCommand(const std::string& payload, Command* out);

// An amount as the library writes it: optional '-', digits, optionally '.' and
// one or two decimals.  In hundredths.
bool ParseAmount(const std::string& text, long long* hundredths);

// A quantity such as "2", "0.5" or "1,250": a positive decimal with at most
// three decimals, in thousandths.
bool ParseQuantity(const std::string& text, long long* thousandths);

class FieldReader {
 public:
  explicit FieldReader(const std::string& text) : text_(text) {}
  // The text up to the next CR, which is consumed.
  bool Text(std::string* out) { return Until('\r', out); }
  // The field up to the next '/', which is consumed.
  bool Slashed(std::string* out) { return Until('/', out); }
  bool Amount(long long* hundredths) {
    std::string field;
    return Slashed(&field) && ParseAmount(field, hundredths);
  }
  // Everything not read yet.
  std::string Rest() const { return text_.substr(at_); }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  bool Until(char separator, std::string* out);
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace dfsim

#endif
