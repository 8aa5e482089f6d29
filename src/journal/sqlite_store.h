// The journal in an SQLite file (WAL mode), for the tills of one machine.
#ifndef ZORBIKDF_JOURNAL_SQLITE_STORE_H
#define ZORBIKDF_JOURNAL_SQLITE_STORE_H

#include <memory>
#include <string>

#include "journal/store.h"

namespace zdf {
namespace journal {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* message);

}  // namespace journal
}  // namespace zdf

#endif
