// Where a journal lives, told from the text that names it: a PostgreSQL URI
// ("postgresql://...", "postgres://...") or libpq keyword/value string
// ("host=... dbname=..."), or else the path of an SQLite file.
#ifndef ZORBIKDF_JOURNAL_LOCATION_H
#define ZORBIKDF_JOURNAL_LOCATION_H

#include <string>

namespace zdf {
namespace journal {

bool IsDatabaseLocation(const std::string& location);

// The location with any password replaced by "***", for messages.
std::string LocationForMessages(const std::string& location);

}  // namespace journal
}  // namespace zdf

#endif
