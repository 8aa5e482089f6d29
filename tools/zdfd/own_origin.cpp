/*
 * Decides whether an Origin header names this very service, by reducing Host to its name,
 * accepting only addresses and localhost, and then comparing the full texts.
 */
#include "own_origin.h"

namespace zdfd {
namespace {

// The host part of HOST[:PORT], [V6]:PORT kept in its brackets.
std::string HostName(const std::string& host) {
  // "[::1]:8080" gives "[::1]". Without a closing bracket find returns npos, npos + 1 is 0 and the
  // name comes out empty, which is refused later.
  if (!host.empty() && host[0] == '[') return host.substr(0, host.find(']') + 1);
  // Without a port rfind returns npos and the whole text is kept.
  return host.substr(0, host.rfind(':'));
}

bool IsAddressOrLocalhost(const std::string& name) {
  if (name == "localhost") return true;
  // The search starts after the opening bracket and must stop first at the closing one: in "[::1]"
  // that is index 4, size 5 less 1.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']')
    return name.find_first_not_of("0123456789abcdefABCDEF:.", 1) == name.size() - 1;
  return !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

bool IsOwnOrigin(const std::string& origin, const std::string& host) {
  if (host.empty() || !IsAddressOrLocalhost(HostName(host))) return false;
  // The port is part of the comparison, so a page from another port of the same host does not
  // match.
  return origin == "http://" + host || origin == "https://" + host;
}

}  // namespace zdfd
