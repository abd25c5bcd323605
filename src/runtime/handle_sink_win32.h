#pragma once

#include <windows.h>

#include "runtime/byte_stream.h"

namespace runtime {

// WriteFile as a handle sink calls it: on failure it returns FALSE with the code for
// GetLastError. Tests stand in for it.
using WriteFileCall = BOOL (*)(HANDLE handle, const void* data, DWORD size, DWORD* written);

BOOL SystemWriteFile(HANDLE handle, const void* data, DWORD size, DWORD* written);

// A sink over a file, pipe or console handle. A short write is finished; a write that takes
// nothing and reports no error is a full disk, not a reason to try for ever.
class HandleSink : public ByteSink {
 public:
  explicit HandleSink(HANDLE handle, WriteFileCall write_file = SystemWriteFile)
      : handle_(handle), write_file_(write_file) {}
  WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;

 private:
  HANDLE handle_;
  WriteFileCall write_file_;
};

}  // namespace runtime
