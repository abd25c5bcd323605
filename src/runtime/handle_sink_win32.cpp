#include "runtime/handle_sink_win32.h"

#include "runtime/last_error_win32.h"

namespace runtime {

BOOL SystemWriteFile(HANDLE handle, const void* data, DWORD size, DWORD* written) {
  return WriteFile(handle, data, size, written, nullptr);
}

WriteOutcome HandleSink::Write(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const size_t left = size - done;
    const DWORD wanted = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
    DWORD count = 0;
    if (!write_file_(handle_, data + done, wanted, &count)) return {done, CodeForLastError()};
    if (count == 0) return {done, static_cast<int32_t>(ERROR_DISK_FULL)};
    done += count;
  }
  return {done, 0};
}

int32_t HandleSink::Close() { return CloseHandle(handle_) ? 0 : CodeForLastError(); }

}  // namespace runtime
