// What tests reach inside the link that no operation sets: a port handle no
// open would give, a clean error state.
#ifndef ZORBIKDF_TESTS_TEST_ACCESS_H
#define ZORBIKDF_TESTS_TEST_ACCESS_H

#include "link/error_state.h"
#include "link/serial_channel.h"

namespace zdf {

struct TestAccess {
  static void SetHandle(SerialChannel& channel, PortHandle handle) { channel.port_.handle = handle; }
  static void Clear(ErrorState& errors) { errors = ErrorState{}; }
};

}  // namespace zdf

#endif
