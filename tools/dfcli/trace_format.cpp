/*
 * Builds the text of one trace line from a block of bytes. TraceLine joins the printer name, the
 * time stamp, the direction and the byte count with two renderings of the same bytes, one from
 * EscapeBytes and one from HexBytes. Nothing here keeps state or writes output, and the closing
 * line break is left to the caller.
 */
#include "trace_format.h"

#include <cstdio>
#include <ctime>

namespace dfcli {

std::string EscapeBytes(const unsigned char* bytes, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char b = bytes[i];
    switch (b) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case 0x1B: out += "\\e"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          out.push_back(static_cast<char>(b));
        } else {
          char text[8];
          std::snprintf(text, sizeof text, "\\x%02X", b);
          out += text;
        }
    }
  }
  return out;
}

std::string HexBytes(const unsigned char* bytes, std::size_t count) {
  std::string out;
  char text[4];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%02X", bytes[i]);
    if (i != 0) out.push_back(' ');
    out += text;
  }
  return out;
}

std::string TimeOfDay(zdf_amount timeUs) {
  std::time_t seconds = static_cast<std::time_t>(timeUs / 1000000);
  std::tm local{};
  // Fills a local struct, so threads tracing at once do not share the static buffer of localtime.
  localtime_r(&seconds, &local);
  char text[32];
  // Six digits keep the leading zeros: 1000042 splits into second 1 and remainder 42, shown as
  // .000042.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06lld", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(timeUs % 1000000));
  return text;
}

std::string TraceLine(const std::string& printer, zdf_direction direction, zdf_amount timeUs,
                      const unsigned char* bytes, std::size_t count) {
  return "trace " + printer + " " + TimeOfDay(timeUs) + (direction == ZDF_TRACE_WRITTEN ? " write " : " read ") +
         std::to_string(count) + " \"" + EscapeBytes(bytes, count) + "\" " + HexBytes(bytes, count);
}

}  // namespace dfcli
