#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace runtime {

// One row of the message table: a result code and its message (code page 932 bytes).
struct TErrorRec {
  int32_t code;
  std::string_view message;
};

// The table in lookup order, with this platform's codes for the file rows.
std::span<const TErrorRec> ErrorTable();

// The message of the first row with this code, or "I/O エラー (code)" when there is none.
std::string MessageForCode(int32_t code);

}  // namespace runtime
