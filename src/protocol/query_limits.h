// How many bytes each query's reply is read with: ReadFrame stores at most
// limit + 1 of them, so a buffer for a reply holds limit + 2.
#ifndef ZORBIKDF_PROTOCOL_QUERY_LIMITS_H
#define ZORBIKDF_PROTOCOL_QUERY_LIMITS_H

#include <cstdint>

namespace zdf {
namespace reply_limit {

constexpr std::int32_t kClock = 24;         // "#c"
constexpr std::int32_t kIdentity = 128;     // "#v"
constexpr std::int32_t kStatus = 256;       // "0#s"
constexpr std::int32_t kErrorNumber = 128;  // "0#n"
constexpr std::int32_t kErrorMode = 64;     // "#e"

}  // namespace reply_limit
}  // namespace zdf

#endif
