// Arguments for the calls under test, taken from the fuzz input: numbers over
// their whole range, and texts of 0 to 4096 bytes of any value, each in a heap
// block of exactly its own size, so that a read past its terminating zero is
// an AddressSanitizer finding.
#ifndef ZORBIKDF_FUZZ_ARGS_H
#define ZORBIKDF_FUZZ_ARGS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zdf_fuzz {

constexpr std::size_t kLongestText = 4096;

class Args {
 public:
  Args(const std::uint8_t* data, std::size_t size) : input_(data, size) {}

  FuzzedDataProvider& Input() { return input_; }

  unsigned Unsigned() { return input_.ConsumeIntegral<std::uint32_t>(); }
  int Signed() { return input_.ConsumeIntegral<std::int32_t>(); }
  unsigned char Byte() { return input_.ConsumeIntegral<std::uint8_t>(); }
  bool Flag() { return input_.ConsumeBool(); }
  std::size_t Pick(std::size_t count) { return input_.ConsumeIntegralInRange<std::size_t>(0, count - 1); }

  // A text of up to kLongestText bytes: either the input's own bytes, or a
  // short pattern from it repeated to a chosen length, so that a short input
  // still reaches the longest texts.  Zero bytes may occur and end the text
  // early, as they would for the caller.
  const char* Text() {
    std::string text;
    if (input_.ConsumeBool()) {
      text = input_.ConsumeRandomLengthString(kLongestText);
    } else {
      std::size_t length = input_.ConsumeIntegralInRange<std::size_t>(0, kLongestText);
      std::string pattern = input_.ConsumeRandomLengthString(8);
      if (pattern.empty()) pattern = "W";
      while (text.size() < length) text += pattern;
      text.resize(length);
    }
    return Keep(text);
  }

  // A copy of text that lives as long as these arguments.
  const char* Keep(const std::string& text) {
    std::unique_ptr<char[]> block(new char[text.size() + 1]);
    std::memcpy(block.get(), text.data(), text.size());
    block[text.size()] = '\0';
    texts_.push_back(std::move(block));
    copies_.push_back(text);
    return texts_.back().get();
  }

  // True when every text handed out still holds what it was given.
  bool TextsIntact() const {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (std::memcmp(texts_[i].get(), copies_[i].data(), copies_[i].size() + 1) != 0) return false;
    }
    return true;
  }

 private:
  FuzzedDataProvider input_;
  std::vector<std::unique_ptr<char[]>> texts_;
  std::vector<std::string> copies_;
};

}  // namespace zdf_fuzz

#endif
