#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/pending_io_result.h"

namespace runtime {

// One row of the message table: a result code, whose numbering it is in, and its message (code
// page 932 bytes).
struct TErrorRec {
  int32_t code;
  CodeOrigin origin;
  std::string_view message;
};

// The table in lookup order: this platform's system codes for the file rows, the runtime's own
// for the rest.
std::span<const TErrorRec> ErrorTable();

// The message of the first row with this code of this origin, or "I/O エラー (code)" when there
// is none: a system code that has the number of a runtime code gets the latter.
std::string MessageForCode(IoResult result);

}  // namespace runtime
