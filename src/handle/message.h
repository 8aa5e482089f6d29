// The texts the handle face keeps for the application: a handle's last
// message, the calling thread's message of a failed open, and the short labels
// that name an argument ("items[2].name") inside them.  Fixed buffers only.
#ifndef ZORBIKDF_HANDLE_MESSAGE_H
#define ZORBIKDF_HANDLE_MESSAGE_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace zdf {
namespace handle {

// The Windows form builds this room with the C library's ANSI printf, which
// knows %zu and %lld: its format checks must know it too.
#if defined(__MINGW_PRINTF_FORMAT)
#define ZDF_PRINTF_LIKE(format_at, args_at) __attribute__((format(__MINGW_PRINTF_FORMAT, format_at, args_at)))
#elif defined(__GNUC__)
#define ZDF_PRINTF_LIKE(format_at, args_at) __attribute__((format(printf, format_at, args_at)))
#else
#define ZDF_PRINTF_LIKE(format_at, args_at)
#endif

constexpr std::size_t kMessageSize = 512;

struct Message {
  char text[kMessageSize] = "";

  void Clear() { text[0] = '\0'; }
  // Replaces the text, cut to fit (before a character, never inside one).
  void Set(const char* format, ...) ZDF_PRINTF_LIKE(2, 3);
  // Adds to the text, cut to fit likewise.
  void Append(const char* format, ...) ZDF_PRINTF_LIKE(2, 3);
  // Set with the arguments of a caller's own variadic function.
  void SetList(const char* format, va_list args);
};

// The name of an argument or of a member of one, for messages.
struct Label {
  explicit Label(const char* format, ...) ZDF_PRINTF_LIKE(2, 3);
  const char* c_str() const { return text; }
  char text[64];
};

// The calling thread's message of its last failed open.
Message& ThreadMessage();

// bytes as printable ASCII: ESC as \e, CR as \r, other control and high bytes
// as \xNN, '\' as \\; cut with "..." when it does not fit size.
void Escape(const unsigned char* bytes, std::size_t count, char* out, std::size_t size);

// The application's own text for quoting in a message: its UTF-8 characters
// as they are, each byte that begins no valid character as \xNN; at most
// mostBytes of it, cut before a character and marked "..." when longer.  out
// holds size bytes (at least mostBytes + 4 for the whole of it).
void Quote(const char* text, std::size_t mostBytes, char* out, std::size_t size);

// The most of an application's text a message quotes, and room for it.
constexpr std::size_t kQuotedBytes = 64;
struct Quoted {
  explicit Quoted(const char* original) { Quote(original, kQuotedBytes, text, sizeof text); }
  const char* c_str() const { return text; }
  char text[kQuotedBytes * 4 + 4];
};

// The length of the valid UTF-8 character that begins at text (at most
// available bytes), or 0 when none begins there.
std::size_t Utf8CharacterAt(const char* text, std::size_t available);

}  // namespace handle
}  // namespace zdf

#endif
