// Journals of schema version 1 keep each receipt as the numbers of the zdf.h
// structs (grosze, the closing as an object of its own).  Since version 2 a
// receipt is kept as the receipt JSON codec writes it, in złoty, so that an
// operator reads what was sent and a receipt asked again under its key
// compares equal to what was stored.
#ifndef ZORBIKDF_JOURNAL_RECEIPT_TEXT_UPGRADE_H
#define ZORBIKDF_JOURNAL_RECEIPT_TEXT_UPGRADE_H

#include <string>

#include "journal/sqlite_db.h"

namespace zdf {
namespace journal {

// The schema version whose receipts are numbers, and the one that follows.
constexpr int kReceiptsAsNumbersVersion = 1;
constexpr int kReceiptsAsCodecVersion = 2;

// Rewrites every receipt of a version 1 journal and sets version 2, in one
// transaction (a process that upgrades the same file at the same moment
// finds it done).  False with *message set when a stored receipt cannot be
// read or the journal cannot be written; the file is then left as it was.
bool UpgradeReceiptTexts(Database& db, const char* path, std::string* message);

}  // namespace journal
}  // namespace zdf

#endif
