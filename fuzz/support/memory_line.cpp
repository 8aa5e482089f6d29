/*
 * Plays the printer in memory: each write becomes one block, and a write that goes out whole
 * releases the answers queued for its index into the input that reads take byte by byte.
 */
#include "support/memory_line.h"

namespace zdf_fuzz {

void MemoryLine::Reset() { *this = MemoryLine(); }

void MemoryLine::AnswerWrite(std::size_t writeIndex, const std::string& answer) {
  answers_.push_back(Answer{writeIndex, answer});
}

void MemoryLine::FailWritesFrom(std::size_t writeIndex, bool torn) {
  failFrom_ = writeIndex;
  torn_ = torn;
}

bool MemoryLine::Read(unsigned char* byte) {
  if (readAt_ >= input_.size()) return false;
  *byte = static_cast<unsigned char>(input_[readAt_++]);
  return true;
}

bool MemoryLine::Write(const void* data, std::size_t count, std::size_t* written) {
  const std::size_t index = blocks_.size();
  const char* bytes = static_cast<const char*>(data);
  *written = count;
  if (index >= failFrom_) {
    if (!torn_) {
      *written = 0;
      // An empty block still counts, so the next write gets the next index.
      blocks_.emplace_back();
      return false;
    }
    *written = count / 2;
  }
  blocks_.emplace_back(bytes, *written);
  // A torn write of 5 bytes stores 2, returns true and releases no answer.
  if (*written < count) return true;
  for (const Answer& a : answers_) {
    if (a.writeIndex == index) input_ += a.bytes;
  }
  return true;
}

void MemoryLine::DropInput() {
  input_.clear();
  readAt_ = 0;
}

MemoryLine& Line() {
  static MemoryLine line;
  return line;
}

}  // namespace zdf_fuzz
