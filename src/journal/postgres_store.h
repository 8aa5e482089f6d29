// The journal in a PostgreSQL database, for tills and services on several
// machines.  postgres_store.cpp is built where libpq is;
// postgres_store_unavailable.cpp elsewhere, refusing such a location by name.
#ifndef ZORBIKDF_JOURNAL_POSTGRES_STORE_H
#define ZORBIKDF_JOURNAL_POSTGRES_STORE_H

#include <memory>
#include <string>

#include "journal/store.h"

namespace zdf {
namespace journal {

std::unique_ptr<Store> OpenPostgresStore(const std::string& location, std::string* message);

}  // namespace journal
}  // namespace zdf

#endif
