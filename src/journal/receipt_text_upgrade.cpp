/*
 * Converts stored receipts from one JSON form to another inside a single write transaction.
 * UpgradeReceiptTexts takes the lock, looks at the version again and calls Rewrite, which passes
 * each row's text through FromNumbers and EncodeText, writes the results back and then raises the
 * version. A failure comes back as false and is rolled back, so the new texts and the new version
 * take effect together.
 */
#include "journal/receipt_text_upgrade.h"

#include <nlohmann/json.hpp>

#include "zdf_receipt_json.hpp"

namespace zdf {
namespace journal {
namespace {

using nlohmann::json;

// An entry that is not a string, such as null, becomes empty but keeps its place, so the count and
// order of the lines hold.
std::vector<std::string> Lines(const json& lines) {
  std::vector<std::string> out;
  for (const json& line : lines) out.push_back(line.is_string() ? line.get<std::string>() : "");
  return out;
}

std::string Text(const json& object, const char* key) {
  // A missing member makes at throw, which Rewrite reports as an unreadable receipt; a null one is
  // accepted and becomes empty.
  const json& v = object.at(key);
  return v.is_string() ? v.get<std::string>() : "";
}

// The version 1 text, as the journal wrote it: every member present.
// Throws nlohmann's exceptions on anything else.
zdf::Receipt FromNumbers(const json& old) {
  zdf::Receipt r;
  r.header_lines = Lines(old.at("header"));
  for (const json& item : old.at("items")) {
    std::string rate = Text(item, "rate");
    // An empty rate text is read back as the zero character.
    r.items.push_back(zdf::Item{Text(item, "name"), Text(item, "quantity"), rate.empty() ? '\0' : rate[0],
                                item.at("price").get<zdf_amount>(), item.at("gross").get<zdf_amount>(),
                                item.at("discount").get<zdf_amount>()});
  }
  const json& c = old.at("closing");
  r.closing = zdf::Closing{c.at("number").get<unsigned>(), c.at("number3").get<unsigned>(),
                           c.at("number5").get<unsigned>(), Text(c, "cashier"),
                           c.at("payment").get<zdf_amount>(), c.at("total").get<zdf_amount>(),
                           Lines(c.at("extra_lines")), c.at("discount").get<zdf_amount>()};
  const json& card = old.at("card");
  if (!card.is_null()) {
    r.card = zdf::CardSlip{card.at("stored").get<int>() != 0, card.at("number1").get<unsigned>(),
                           card.at("number2").get<unsigned>(), Text(card, "till"), Text(card, "cashier"),
                           Text(card, "receipt_number"), Text(card, "party"), Text(card, "terminal"),
                           Text(card, "card_name"), Text(card, "card_number"), Text(card, "expiry_month"),
                           Text(card, "expiry_year"), Text(card, "authorisation"), card.at("amount").get<zdf_amount>()};
  }
  return r;
}

bool Rewrite(Database& db, const char* path, std::string* message) {
  // The new texts are gathered first and the query is finalised at the end of its scope, so no row
  // is updated while the table is still being read.
  std::vector<std::pair<std::string, std::string>> rewritten;
  {
    Statement rows(db.Handle(), "SELECT key, receipt FROM receipts");
    int rc = SQLITE_ROW;
    while (rows.Ok() && (rc = rows.Step()) == SQLITE_ROW) {
      std::string key = rows.Text(0);
      try {
        rewritten.emplace_back(key, receipt_json::EncodeText(FromNumbers(json::parse(rows.Text(1)))));
      } catch (const json::exception& e) {
        *message = std::string("journal ") + path + ": the receipt under key " + key +
                   " cannot be read to upgrade the journal: " + e.what();
        return false;
      }
    }
    if (!rows.Ok() || rc != SQLITE_DONE) {
      *message = std::string("cannot upgrade journal ") + path + ": " + db.LastError();
      return false;
    }
  }
  for (const auto& [key, text] : rewritten) {
    Statement update(db.Handle(), "UPDATE receipts SET receipt = ? WHERE key = ?");
    update.Bind(1, text).Bind(2, key);
    if (update.Step() != SQLITE_DONE) {
      *message = std::string("cannot upgrade journal ") + path + ": " + db.LastError();
      return false;
    }
  }
  // SQLite keeps user_version in the database file, so this change commits or rolls back with the
  // rows.
  if (!db.Exec(("PRAGMA user_version=" + std::to_string(kReceiptsAsCodecVersion)).c_str())) {
    *message = std::string("cannot upgrade journal ") + path + ": " + db.LastError();
    return false;
  }
  return true;
}

}  // namespace

bool UpgradeReceiptTexts(Database& db, const char* path, std::string* message) {
  if (!db.Exec("BEGIN IMMEDIATE")) {
    *message = std::string("cannot upgrade journal ") + path + ": " + db.LastError();
    return false;
  }
  int version = 0;
  {
    // Read again under the write lock, since another process may have upgraded the file while this
    // one waited. Rewrite is then skipped: the texts are no longer in the form FromNumbers reads.
    Statement current(db.Handle(), "SELECT * FROM pragma_user_version");
    if (current.Ok() && current.Step() == SQLITE_ROW) version = static_cast<int>(current.Int(0));
  }
  bool done = version == kReceiptsAsCodecVersion || Rewrite(db, path, message);
  if (!done || !db.Exec("COMMIT")) {
    // Rewrite has set its own message, so only a failed COMMIT needs one, taken before ROLLBACK
    // can replace the error.
    if (done) *message = std::string("cannot upgrade journal ") + path + ": " + db.LastError();
    db.Exec("ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace journal
}  // namespace zdf
