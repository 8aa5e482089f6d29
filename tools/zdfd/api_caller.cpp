// Who the caller is, so that a page offers only what the token may do
// (without trying a call that would be refused to find out).
#include "api_caller.h"

#include "service.h"

namespace zdfd {

Reply WhoAmI(const Caller& caller) {
  if (caller.open) return Immediate({200, {{"name", nullptr}, {"role", "admin"}, {"printers", "*"}}});
  const Token& token = *caller.token;
  nlohmann::json printers = token.printers.empty() ? nlohmann::json("*") : nlohmann::json(token.printers);
  return Immediate({200, {{"name", token.name}, {"role", token.role == Role::kAdmin ? "admin" : "till"},
                          {"printers", printers}}});
}

}  // namespace zdfd
