#pragma once

#include <windows.h>

#include <cstdint>

namespace runtime {

inline constexpr int32_t kDiskFullCode = 101;

// The runtime code of the call that just failed: GetLastError's code, the disk-full code 101
// for a full disk, and `fault` for a failure that leaves no code of its own.
int32_t CodeForLastError(DWORD fault = ERROR_WRITE_FAULT);

}  // namespace runtime
