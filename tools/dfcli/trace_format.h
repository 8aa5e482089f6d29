// The frame trace as lines of text: who, when, which way, the bytes as
// escaped text and as hex.
//
//   trace 127.0.0.1:4001 10:20:00.123456 write 9 "\eP0$e8E\e\\" 1B 50 30 24 65 38 45 1B 5C
#ifndef DFCLI_TRACE_FORMAT_H
#define DFCLI_TRACE_FORMAT_H

#include <cstddef>
#include <string>

#include "zdf.h"

namespace dfcli {

// Printable ASCII as it is; '\\', '"', ESC, CR, LF and TAB as \\ \" \e \r \n \t;
// every other byte as \xNN.
std::string EscapeBytes(const unsigned char* bytes, std::size_t count);
// "1B 50 30".
std::string HexBytes(const unsigned char* bytes, std::size_t count);
// Local time of day with microseconds, "10:20:00.123456".
std::string TimeOfDay(zdf_amount timeUs);

std::string TraceLine(const std::string& printer, zdf_direction direction, zdf_amount timeUs,
                      const unsigned char* bytes, std::size_t count);

}  // namespace dfcli

#endif
