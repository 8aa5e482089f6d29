// Bearer tokens: the file keeps only their SHA-256, so a copy of it prints
// nothing.  One line a token:  NAME ROLE PRINTERS SHA256-HEX
// where ROLE is "till" or "admin" and PRINTERS is "a,b" or "*" (every printer).
#ifndef ZDFD_TOKENS_H
#define ZDFD_TOKENS_H

#include <string>
#include <vector>

namespace zdfd {

enum class Role { kTill, kAdmin };

struct Token {
  std::string name;
  Role role = Role::kTill;
  std::vector<std::string> printers;  // empty: every printer
  std::string hash;                   // 32 bytes, raw

  bool MayUse(const std::string& printer) const;
};

// Reads the token file; false with a message naming the line when it is wrong.
bool LoadTokens(const std::string& path, std::vector<Token>* out, std::string* error);

// The token whose hash matches the presented one, or nullptr.  Every entry is
// compared in full, in constant time, so that the answer's timing tells
// nothing about how close a guess was.
const Token* FindToken(const std::vector<Token>& tokens, const std::string& presented);

// Appends a new token to the file (created with mode 0600 when absent) and
// returns the token's text, which is never stored.
bool AddToken(const std::string& path, const std::string& name, Role role, const std::vector<std::string>& printers,
              std::string* token, std::string* error);

}  // namespace zdfd

#endif
