/*
 * Has the same signature as the libpq-backed opener, so callers compile unchanged and get null
 * with a message naming the location.
 */
#include "journal/location.h"
#include "journal/postgres_store.h"

namespace zdf {
namespace journal {

std::unique_ptr<Store> OpenPostgresStore(const std::string& location, std::string* message) {
  *message = "journal " + LocationForMessages(location) +
             ": a PostgreSQL journal, and this library was built without PostgreSQL (libpq)";
  return nullptr;
}

}  // namespace journal
}  // namespace zdf
