// The line of the fuzz build: the serial backend there is this in-memory
// printer, so that a fuzz target hands the library replies and reads back the
// blocks it wrote, without a device or a clock.  The library purges unread
// input before every write, as it does on a real line; so a reply is handed
// over as the answer to a numbered write, and arrives as that write ends.
#ifndef ZORBIKDF_FUZZ_MEMORY_LINE_H
#define ZORBIKDF_FUZZ_MEMORY_LINE_H

#include <cstddef>
#include <string>
#include <vector>

namespace zdf_fuzz {

class MemoryLine {
 public:
  // Forgets every block, answer and fault of the previous input.
  void Reset();

  // After the write with this index (0 is the first write after Reset), the
  // line has answer to read.
  void AnswerWrite(std::size_t writeIndex, const std::string& answer);
  // Bytes on the line at once, unasked.
  void Offer(const std::string& bytes) { input_ += bytes; }
  // Every write from this index on fails (failing) or ends after half its
  // bytes (torn) instead of going out.
  void FailWritesFrom(std::size_t writeIndex, bool torn);

  // The blocks the library wrote, one entry per write, in order.
  const std::vector<std::string>& Blocks() const { return blocks_; }
  // What the library has not read of the answers.
  std::size_t Unread() const { return input_.size() - readAt_; }

  // The backend's side.
  bool Read(unsigned char* byte);
  // The bytes that went out of count; false for a failed write.
  bool Write(const void* data, std::size_t count, std::size_t* written);
  void DropInput();

 private:
  struct Answer {
    std::size_t writeIndex;
    std::string bytes;
  };
  std::vector<std::string> blocks_;
  std::vector<Answer> answers_;
  std::string input_;
  std::size_t readAt_ = 0;
  std::size_t failFrom_ = static_cast<std::size_t>(-1);
  bool torn_ = false;
};

// The one line of the process, which the serial backend of the fuzz build
// reads and writes.
MemoryLine& Line();

}  // namespace zdf_fuzz

#endif
