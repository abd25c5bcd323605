#include "runtime/last_error_win32.h"

namespace runtime {
int32_t CodeForLastError(DWORD fault) {
  const DWORD error = GetLastError();
  return static_cast<int32_t>(error != NO_ERROR ? error : fault);
}

}  // namespace runtime
