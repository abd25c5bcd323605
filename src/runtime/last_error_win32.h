#pragma once

#include <windows.h>

#include <cstdint>

namespace runtime {

// The system's code of the call that just failed: GetLastError's code, or `fault` for a failure
// that leaves no code of its own.
int32_t CodeForLastError(DWORD fault = ERROR_WRITE_FAULT);

}  // namespace runtime
