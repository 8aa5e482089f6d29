// Every bound of the service, named once.  The configurable ones are the
// defaults of the [limits] table; the others hold for every service.
#ifndef ZDFD_SERVICE_LIMITS_H
#define ZDFD_SERVICE_LIMITS_H

#include <cstddef>

namespace zdfd {

constexpr unsigned kDefaultPort = 8490;
constexpr const char* kDefaultListen = "127.0.0.1:8490";

// Defaults of [limits].
constexpr std::size_t kDefaultQueueLength = 32;
constexpr std::size_t kDefaultBodyBytes = 64 * 1024;
constexpr std::size_t kDefaultHeaderBytes = 8 * 1024;
constexpr std::size_t kDefaultConnections = 256;
constexpr unsigned kDefaultIdleSeconds = 30;
constexpr unsigned kDefaultStatusSeconds = 5;
constexpr unsigned kDefaultWaitMs = 30000;

// Fixed bounds.
constexpr unsigned kMaxWaitMs = 120000;
constexpr std::size_t kMaxPrinterIdLength = 32;
// The journal holds keys of at most 128 bytes; the service stores
// "printer/key", so a client's key leaves room for the longest printer id.
constexpr std::size_t kMaxKeyLength = 128 - kMaxPrinterIdLength - 1;
// A link that failed is opened again no more often than this while idle.
constexpr unsigned kReopenSeconds = 2;
// Retry-After of every 503: the seconds after which the same request may
// succeed.  A failed link is opened again within kReopenSeconds, a pool's
// members retry the database sooner (kPoolRetryMs), and a full queue has lost a job
// or more by then; a client that waits longer only loses time.
constexpr unsigned kRetryAfterSeconds = kReopenSeconds;
constexpr unsigned kHttpThreads = 2;
// The longest list a receipts query answers with.
constexpr std::size_t kMaxListedReceipts = 1000;

}  // namespace zdfd

#endif
