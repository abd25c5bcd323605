#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime {

// Converts a whole token: decimal with one optional sign and the exact 32-bit limits, or
// hexadecimal after "$", "x", "X", "0x" or "0X" with at most eight significant digits, its 32
// bits taken as signed. Returns nothing when the token is not a number.
std::optional<int32_t> ParseIntegerToken(std::string_view token);

}  // namespace runtime
