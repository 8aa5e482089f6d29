/*
 * Decides from the command code how the check sum of a frame body is written, cuts it off and
 * compares it with XorSum of what remains. CheckFrame picks the path: some bodies pass without a
 * sum, "$x" and "#f" go to CheckShort, and the rest go to CheckStandard.
 */
#include "frame_check.h"

namespace dfsim {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

int HexValue(char c, bool upper) {
  if (c >= '0' && c <= '9') return c - '0';
  if (upper && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (!upper && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The command code ("$h", "#r" ...) starts after the numeric prefix.
std::size_t CodeOffset(const std::string& body) {
  std::size_t i = 0;
  while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';' || body[i] == '-')) ++i;
  return i;
}

bool IsFixedQuery(const std::string& body) { return body == "#c" || body == "#v" || body == "0#s" || body == "0#n"; }

bool CheckStandard(const std::string& body, CheckedFrame* out) {
  out->kind = SumKind::kStandard;
  if (body.size() < 2) return false;
  int high = HexValue(body[body.size() - 2], true);
  int low = HexValue(body[body.size() - 1], true);
  // Set before the digits are judged, so the caller gets the payload even when the sum is bad.
  out->payload = body.substr(0, body.size() - 2);
  if (high < 0 || low < 0) return false;
  return XorSum(out->payload) == static_cast<std::uint8_t>(high * 16 + low);
}

// The short rendering follows the payload's last separator: '/' for "$x",
// CR for "#f".  A leading zero is not the short rendering and is refused.
bool CheckShort(const std::string& body, char lastSeparator, CheckedFrame* out) {
  out->kind = SumKind::kShort;
  // Hex digits contain neither separator, so the last one marks where the sum begins.
  std::size_t at = body.rfind(lastSeparator);
  if (at == std::string::npos) return false;
  std::string digits = body.substr(at + 1);
  out->payload = body.substr(0, at + 1);
  // A sum of 0x0A must read "a", not "0a"; a sum of zero is the single digit "0", which passes.
  if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return false;
  int value = 0;
  for (char c : digits) {
    int v = HexValue(c, false);
    if (v < 0) return false;
    value = value * 16 + v;
  }
  return XorSum(out->payload) == value;
}

}  // namespace

// For "0$e" this is 0xFF ^ 0x30 ^ 0x24 ^ 0x65 = 0x8E, which StandardSum writes as "8E".
std::uint8_t XorSum(const std::string& bytes) {
  std::uint8_t sum = 0xFF;
  for (char c : bytes) sum ^= static_cast<std::uint8_t>(c);
  return sum;
}

std::string StandardSum(std::uint8_t sum) { return std::string{kUpperHex[sum >> 4], kUpperHex[sum & 0x0F]}; }

CheckedFrame CheckFrame(const std::string& body) {
  CheckedFrame out;
  if (IsFixedQuery(body)) {
    out.sumOk = true;
    out.payload = body;
    return out;
  }
  std::size_t code = CodeOffset(body);
  // The offset is at most the body's length, so substr cannot throw; a body with no code gives an
  // empty command and takes the standard path.
  std::string command = body.substr(code, 2);
  // Compares the whole prefix: "2$d" passes without a sum, while "6$d" falls through to the
  // standard check.
  if (command == "$d" && body.compare(0, code, "6") != 0) {
    out.sumOk = true;
    out.payload = body;
    return out;
  }
  if (command == "$x") {
    out.sumOk = CheckShort(body, '/', &out);
  } else if (command == "#f") {
    out.sumOk = CheckShort(body, '\r', &out);
  } else {
    out.sumOk = CheckStandard(body, &out);
  }
  return out;
}

}  // namespace dfsim
