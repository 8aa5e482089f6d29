// The bounds of a pool's members and queue, named once.
#ifndef ZDFD_POOL_LIMITS_H
#define ZDFD_POOL_LIMITS_H

namespace zdfd {

// Waits on the database.
constexpr int kPoolConnectMs = 5000;
constexpr int kPoolStatementMs = 2000;
// A member with nothing to take looks again this often.
constexpr int kPoolIdlePollMs = 200;
// After the database or its printer failed, a member waits this long before
// it takes again, so that another member takes the receipt meanwhile.
constexpr int kPoolRetryMs = 1000;
// Default of [limits] lease_seconds: how long a taken receipt stays its
// member's without a renewal.  A member renews at a third of it.
constexpr unsigned kDefaultLeaseSeconds = 10;
// The longest list a pool's receipts query answers with.
constexpr int kMaxListedPoolReceipts = 1000;

}  // namespace zdfd

#endif
