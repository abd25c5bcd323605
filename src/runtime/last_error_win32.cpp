#include "runtime/last_error_win32.h"

namespace runtime {
int32_t CodeForLastError(DWORD fault) {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFullCode;
  return static_cast<int32_t>(error != NO_ERROR ? error : fault);
}

}  // namespace runtime
