/*
 * Reads a whole token as a 32-bit integer: the prefix picks hexadecimal or decimal, and one bad
 * character or an overflow rejects it all.
 */
#include "runtime/number_syntax.h"

namespace runtime {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    // Above 0x0FFFFFFF the next shift would lose bits; leading zeros leave the value at 0 and so
    // do not count.
    if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  // FFFFFFFF becomes -1.
  return static_cast<int32_t>(value);
}

// The token must not be empty, since its front is read at once; ParseIntegerToken checks that.
std::optional<int32_t> ParseDecimal(std::string_view token) {
  const bool negative = token.front() == '-';
  if (negative || token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  int64_t magnitude = 0;
  for (const char c : token) {
    // 214748364 is the 32-bit limit without its last digit, so the magnitude never passes
    // 2147483649 and the exact limits can be tested afterwards.
    if (c < '0' || c > '9' || magnitude > 214748364) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
  }
  if (negative) {
    if (magnitude > 2147483648) return std::nullopt;
    return static_cast<int32_t>(-magnitude);
  }
  if (magnitude > 2147483647) return std::nullopt;
  return static_cast<int32_t>(magnitude);
}

}  // namespace

std::optional<int32_t> ParseIntegerToken(std::string_view token) {
  if (token.empty()) return std::nullopt;
  if (token.front() == '$' || token.front() == 'x' || token.front() == 'X') {
    return ParseHex(token.substr(1));
  }
  if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    return ParseHex(token.substr(2));
  }
  return ParseDecimal(token);
}

}  // namespace runtime
