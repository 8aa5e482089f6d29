#include "journal/location.h"

#include <cctype>
#include <regex>

namespace zdf {
namespace journal {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool IsDatabaseLocation(const std::string& location) {
  if (StartsWith(location, "postgresql://") || StartsWith(location, "postgres://")) return true;
  // A keyword/value string begins with a keyword and "="; a file path that
  // does is named with a directory ("./a=b") to be taken as a file.
  std::size_t i = 0;
  while (i < location.size() && (std::islower(static_cast<unsigned char>(location[i])) || location[i] == '_')) ++i;
  if (i == 0) return false;
  while (i < location.size() && location[i] == ' ') ++i;
  return i < location.size() && location[i] == '=';
}

std::string LocationForMessages(const std::string& location) {
  // user:secret@ in a URI, password=secret (quoted or not) in a keyword string.
  static const std::regex uriPassword(R"(^(postgres(ql)?://[^:@/]*):[^@/]*@)");
  static const std::regex keywordPassword(R"((^|\s)password\s*=\s*('([^'\\]|\\.)*'|\S*))");
  std::string shown = std::regex_replace(location, uriPassword, "$1:***@");
  return std::regex_replace(shown, keywordPassword, "$1password=***");
}

}  // namespace journal
}  // namespace zdf
