/*
 * Reads, searches and extends the token file. AddToken draws random bytes, appends a line with the
 * token's hash and hands back its text; LoadTokens turns such lines into Token records, and
 * FindToken hashes a presented text and looks for that digest among them. The digest covers the
 * token's hexadecimal text, not the random bytes behind it, so both sides must hash the same
 * string. An appended token is found only once the caller loads the file again.
 */
#include "tokens.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "file_mode.h"
#include "token_digest.h"

namespace zdfd {
namespace {

constexpr std::size_t kTokenBytes = 32;

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

bool FromHex(const std::string& hex, std::string* out) {
  if (hex.size() != 2 * kSha256Bytes) return false;
  out->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    // The isxdigit checks are needed because %2x alone skips leading blanks and stops early: it
    // would accept " 5" or "5g" as 5.
    if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1 || !std::isxdigit(static_cast<unsigned char>(hex[i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
      return false;
    out->push_back(static_cast<char>(value));
  }
  return true;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ',')) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// A blank would shift the fields of the line, and a leading '#' would make LoadTokens skip it as a
// comment.
bool ValidName(const std::string& name) {
  return !name.empty() && name.find_first_of(" \t\r\n#") == std::string::npos;
}

}  // namespace

bool Token::MayUse(const std::string& printer) const {
  return role == Role::kAdmin || printers.empty() ||
         std::find(printers.begin(), printers.end(), printer) != printers.end();
}

bool LoadTokens(const std::string& path, std::vector<Token>* out, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot be read";
    return false;
  }
  // Entries gather here first, so a bad line leaves *out as it was.
  std::vector<Token> tokens;
  std::string line;
  for (unsigned number = 1; std::getline(file, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string role, printers, hash, rest;
    Token token;
    // Exactly four fields pass: a fifth one makes the last read succeed, and the line is refused.
    if (!(fields >> token.name >> role >> printers >> hash) || (fields >> rest)) {
      *error = path + ":" + std::to_string(number) + ": expected NAME ROLE PRINTERS SHA256";
      return false;
    }
    if (role == "admin") {
      token.role = Role::kAdmin;
    } else if (role != "till") {
      *error = path + ":" + std::to_string(number) + ": the role must be till or admin, not " + role;
      return false;
    }
    // For "*" the list stays empty, which MayUse takes as every printer.
    if (printers != "*") token.printers = SplitCommas(printers);
    if (!FromHex(hash, &token.hash)) {
      *error = path + ":" + std::to_string(number) + ": the hash must be 64 hexadecimal digits";
      return false;
    }
    tokens.push_back(token);
  }
  *out = tokens;
  return true;
}

const Token* FindToken(const std::vector<Token>& tokens, const std::string& presented) {
  std::string hash;
  if (!Sha256(presented, &hash)) return nullptr;
  const Token* found = nullptr;
  for (const Token& token : tokens) {
    // There is no break on a match, so the last of several equal hashes wins. The pointer refers
    // into the caller's vector and lasts only while that is unchanged.
    if (SameDigest(token.hash, hash)) found = &token;
  }
  return found;
}

bool AddToken(const std::string& path, const std::string& name, Role role, const std::vector<std::string>& printers,
              std::string* token, std::string* error) {
  if (!ValidName(name)) {
    *error = "the token's name must be one word: " + name;
    return false;
  }
  std::string joined;
  for (const std::string& p : printers) {
    // A comma inside an id would come back from SplitCommas as two printers.
    if (!ValidName(p) || p.find(',') != std::string::npos) {
      *error = "not a printer id: " + p;
      return false;
    }
    joined += (joined.empty() ? "" : ",") + p;
  }
  if (joined.empty()) joined = "*";
  unsigned char random[kTokenBytes];
  if (!SecureRandom(random, sizeof random)) {
    *error = "no random bytes for a token";
    return false;
  }
  *token = Hex(std::string(reinterpret_cast<const char*>(random), sizeof random));
  std::string hash;
  if (!Sha256(*token, &hash)) {
    *error = "the token's SHA-256 could not be computed";
    return false;
  }
  std::string line =
      name + " " + (role == Role::kAdmin ? "admin" : "till") + " " + joined + " " + Hex(hash) + "\n";
  // *token is already set here, so it is valid only if this append succeeds.
  return AppendPrivate(path, line, error);
}

}  // namespace zdfd
