// Bytes a channel has read from the system but not yet handed out.  A read
// takes what is there (up to what the caller can still use) and the bytes go
// out one at a time; whatever is left is kept for the next read and dropped
// wherever unread input is dropped: before a write, by a purge, at close.
#ifndef ZORBIKDF_LINK_RECEIVE_BUFFER_H
#define ZORBIKDF_LINK_RECEIVE_BUFFER_H

#include <cstddef>
#include <cstdint>

namespace zdf {

class ReceiveBuffer {
 public:
  static constexpr std::size_t kCapacity = 128;

  // The next byte, when one is kept.
  bool Take(std::uint8_t* byte) {
    if (next_ == end_) return false;
    *byte = bytes_[next_++];
    return true;
  }
  // Where a read from the system goes, and how much of it to fill for a
  // caller that can take at most wanted bytes (at least one).
  std::uint8_t* Space() { return bytes_; }
  std::size_t Room(std::size_t wanted) const {
    if (wanted == 0) return 1;
    return wanted < kCapacity ? wanted : kCapacity;
  }
  // The read put count bytes into Space().
  void Filled(std::size_t count) {
    next_ = 0;
    end_ = count;
  }
  void Clear() { next_ = end_ = 0; }

 private:
  std::uint8_t bytes_[kCapacity] = {};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace zdf

#endif
