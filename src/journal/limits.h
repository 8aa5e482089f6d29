// The journal's limits, each named once.
#ifndef ZORBIKDF_JOURNAL_LIMITS_H
#define ZORBIKDF_JOURNAL_LIMITS_H

#include <cstddef>

namespace zdf {
namespace journal {

// The longest one write of the journal waits for another program's lock (or
// a database's answer): the claim waits before anything is sent; a record in
// the middle of a receipt that waits longer stops the receipt, which is then
// cancelled.
constexpr int kLockWaitMs = 2000;
// The longest the journal waits to connect to its database.
constexpr int kConnectWaitMs = 5000;
constexpr std::size_t kMaxKey = 128;
// Room for a raw fiscal status reply.
constexpr std::size_t kStatusBufferSize = 300;

}  // namespace journal
}  // namespace zdf

#endif
