// The legacy error state of one link: a sticky mask of error values and the
// text of the last failure.  Every write to it goes through this class.
#ifndef ZORBIKDF_LINK_ERROR_STATE_H
#define ZORBIKDF_LINK_ERROR_STATE_H

#include <cstddef>
#include <cstdint>

namespace zdf {

constexpr std::size_t kLastErrorSize = 256;

// The values a failure adds to the mask.  Some share a bit: the library has
// always used 0x10 both for an invalid port handle and for arguments a
// command refuses.
namespace error_value {
constexpr std::uint32_t kTextOnly = 0;  // a note of the link that sets no bit
constexpr std::uint32_t kBadBaudRate = 0x1;
constexpr std::uint32_t kBadParity = 0x2;
constexpr std::uint32_t kBadStopBits = 0x4;
constexpr std::uint32_t kBadByteSize = 0x8;
constexpr std::uint32_t kInvalidHandle = 0x10;
constexpr std::uint32_t kRefused = 0x10;
constexpr std::uint32_t kOpenFailed = 0x20;
constexpr std::uint32_t kReadFailed = 0x40;
// "Błąd zapisu do portu...": a failed query write sets both bits.
constexpr std::uint32_t kQueryWriteFailed = 0x60;
constexpr std::uint32_t kCommandFailed = 0x100;
constexpr std::uint32_t kNoCommunication = 0x200;
constexpr std::uint32_t kPortCallFailed = 0xFFFF;
}  // namespace error_value

class ErrorState {
 public:
  // ORs value into the mask and replaces the text with text (cut to fit).
  // A value of kTextOnly records the text only.
  void RecordError(std::uint32_t value, const char* text);
  // As RecordError, with a printf-style text.
  void RecordErrorf(std::uint32_t value, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  // ORs value into the mask and keeps the text: the line setters' way.
  void AddFlags(std::uint32_t value);
  // Sets the mask to exactly value, dropping the bits recorded before, and
  // keeps the text.  Only the extended shift report's unreadable input does
  // this (legacy behaviour, kept).
  void ReplaceFlags(std::uint32_t value);

  std::uint32_t Flags() const { return flags_; }
  const char* Text() const { return text_; }

 private:
  // Tests start each scenario of one process from a clean state.
  friend struct TestAccess;

  char text_[kLastErrorSize] = {};
  std::uint32_t flags_ = 0;
};

}  // namespace zdf

#endif
