// The small JSON bodies of the jobs other than receipts (reports, cash,
// clock, display, resolve): each field read by name and checked, and the
// first mistake answered as 400 with its JSON pointer.  A field the job does
// not know is a mistake too, so that a misspelt option is never ignored.
#ifndef ZDFD_BODY_FIELDS_H
#define ZDFD_BODY_FIELDS_H

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "job.h"

namespace zdfd {

class BodyFields {
 public:
  // An empty body is an empty object.
  explicit BodyFields(const std::string& text);

  bool Ok() const { return ok_; }
  const Answer& Error() const { return error_; }

  // Each returns false (and keeps the first mistake) when the field is
  // present and wrong, or absent and required; an absent optional field
  // leaves *out as it is.
  bool Text(const char* name, bool required, std::string* out);
  bool Unsigned(const char* name, bool required, unsigned low, unsigned high, unsigned* out);
  bool Bool(const char* name, bool required, bool* out);
  bool Amount(const char* name, bool required, zdf_amount* out);  // "12.50" zloty
  bool Date(const char* name, bool required, zdf_date* out);      // "2026-12-25"
  bool DateTime(const char* name, bool required, zdf_datetime* out);  // "2026-12-25T10:20:30"
  bool Has(const char* name) const;

  // After the fields are read: false when the body holds one that was not.
  bool NoOthers();

 private:
  const nlohmann::json* Field(const char* name, bool required);
  bool Mistake(const std::string& name, const std::string& message);

  nlohmann::json body_;
  std::set<std::string> read_;
  bool ok_ = true;
  Answer error_;
};

}  // namespace zdfd

#endif
