/*
 * Parses a request body once and hands out its fields one at a time, each checked for its type and
 * form. The first mistake is kept as the answer to send, and from then on every getter returns
 * false. An optional field that is absent counts as success and leaves the output alone, so
 * callers set their defaults beforehand. Getters also note the names they were asked for, which is
 * why NoOthers has to come after all of them.
 */
#include "body_fields.h"

#include <cstdint>
#include <cstdio>

#include "errors.h"

namespace zdfd {
namespace {

// Decimal zloty with at most two decimals; grosze in *out.
bool ParseZloty(const std::string& text, zdf_amount* out) {
  // The sign is kept as a flag until the end, because a whole part of 0 cannot carry it: "-0.05"
  // must become -5. The output is written only on success.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  zdf_amount whole = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Leaves room for one more digit and then for the step to grosze: the largest whole that
    // passes is 9223372036854774, and with 9 and .99 added it gives 9223372036854774999, still
    // below INT64_MAX.
    if (whole > (INT64_MAX / 100 - 9) / 10) return false;
    whole = whole * 10 + (text[i] - '0');
  }
  if (digits == 0) return false;
  zdf_amount fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t decimals = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
      // A third decimal is refused even when it is 0; nothing is rounded.
      if (decimals == 2) return false;
      fraction = fraction * 10 + (text[i] - '0');
    }
    if (decimals == 0) return false;
    // A single decimal means tens of grosze: "12.5" has fraction 5, made 50, and gives 1250 just
    // as "12.50" does.
    if (decimals == 1) fraction *= 10;
  }
  // Whatever is left over, such as a space, a comma or a currency name, makes the whole text
  // wrong.
  if (i != text.size()) return false;
  zdf_amount value = whole * 100 + fraction;
  *out = negative ? -value : value;
  return true;
}

}  // namespace

BodyFields::BodyFields(const std::string& text) {
  // A blank body counts as {}, so work without fields needs no body, and a missing required field
  // is reported by its name rather than as bad JSON.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    body_ = nlohmann::json::object();
    return;
  }
  try {
    body_ = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    ok_ = false;
    error_ = ServiceError(400, "bad-json", std::string("the body is not JSON: ") + e.what());
    return;
  }
  if (!body_.is_object()) {
    ok_ = false;
    error_ = ServiceError(400, "bad-request", "the body must be a JSON object", "");
  }
}

// Only the first mistake is stored; later ones leave it in place. The result is always false, so
// that a getter can return it directly.
bool BodyFields::Mistake(const std::string& name, const std::string& message) {
  if (ok_) error_ = ServiceError(400, "bad-request", message, "/" + name);
  ok_ = false;
  return false;
}

bool BodyFields::Has(const char* name) const { return ok_ && body_.contains(name); }

// Null means either an absent optional field or a mistake, and the getters tell them apart by
// returning ok_. The pointer leads into body_ and is not the caller's to free. A JSON null counts
// as present and then fails the getter's type check.
const nlohmann::json* BodyFields::Field(const char* name, bool required) {
  if (!ok_) return nullptr;
  read_.insert(name);
  auto it = body_.find(name);
  if (it == body_.end()) {
    if (required) Mistake(name, std::string(name) + " is required");
    return nullptr;
  }
  return &*it;
}

bool BodyFields::Text(const char* name, bool required, std::string* out) {
  const nlohmann::json* field = Field(name, required);
  if (field == nullptr) return ok_;
  if (!field->is_string()) return Mistake(name, std::string(name) + " must be a string");
  *out = field->get<std::string>();
  return true;
}

bool BodyFields::Unsigned(const char* name, bool required, unsigned low, unsigned high, unsigned* out) {
  const nlohmann::json* field = Field(name, required);
  if (field == nullptr) return ok_;
  // Negative numbers and ones written with a decimal point, such as 5.0, are not unsigned to the
  // parser. The range is compared at full width, before narrowing: 4294967297 would otherwise turn
  // into 1.
  if (!field->is_number_unsigned() || field->get<unsigned long long>() < low ||
      field->get<unsigned long long>() > high)
    return Mistake(name, std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high));
  *out = field->get<unsigned>();
  return true;
}

bool BodyFields::Bool(const char* name, bool required, bool* out) {
  const nlohmann::json* field = Field(name, required);
  if (field == nullptr) return ok_;
  if (!field->is_boolean()) return Mistake(name, std::string(name) + " must be true or false");
  *out = field->get<bool>();
  return true;
}

bool BodyFields::Amount(const char* name, bool required, zdf_amount* out) {
  const nlohmann::json* field = Field(name, required);
  if (field == nullptr) return ok_;
  if (!field->is_string() || !ParseZloty(field->get<std::string>(), out))
    return Mistake(name, std::string(name) + " must be an amount in zloty as text, such as \"12.50\"");
  return true;
}

bool BodyFields::Date(const char* name, bool required, zdf_date* out) {
  const nlohmann::json* field = Field(name, required);
  if (field == nullptr) return ok_;
  zdf_date d{};
  int used = 0;
  std::string text = field->is_string() ? field->get<std::string>() : "";
  // The count from %n must reach the end of the text, which refuses anything trailing, and the
  // length of 10 refuses short forms such as "2026-1-5". A value that is not a string is scanned
  // as empty text and fails here too.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &used) != 3 ||
      used != static_cast<int>(text.size()) || text.size() != 10)
    return Mistake(name, std::string(name) + " must be a date such as \"2026-12-25\"");
  *out = d;
  return true;
}

bool BodyFields::DateTime(const char* name, bool required, zdf_datetime* out) {
  const nlohmann::json* field = Field(name, required);
  if (field == nullptr) return ok_;
  zdf_datetime t{};
  int used = 0;
  std::string text = field->is_string() ? field->get<std::string>() : "";
  // Works as in Date, with 19 characters, so a zone or a fraction after the seconds is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &used) != 6 ||
      used != static_cast<int>(text.size()) || text.size() != 19)
    return Mistake(name, std::string(name) + " must be a time such as \"2026-12-25T10:20:30\"");
  *out = t;
  return true;
}

bool BodyFields::NoOthers() {
  if (!ok_) return false;
  for (auto it = body_.begin(); it != body_.end(); ++it) {
    // A misspelt optional field, such as "ful" for "full", is thus refused instead of being
    // silently ignored.
    if (read_.count(it.key()) == 0) return Mistake(it.key(), "unknown field " + it.key());
  }
  return true;
}

}  // namespace zdfd
