// The Windows backend: the standard handles, ReadFile and WriteFile, GetLastError codes and the
// module's own path. No console code page is ever set.
#include <windows.h>

#include <cstdint>
#include <string>

#include "charset/code_pages_win32.h"
#include "runtime/byte_stream.h"
#include "runtime/handle_sink_win32.h"
#include "runtime/last_error_win32.h"
#include "runtime/os.h"

namespace runtime {
namespace {

// A standard handle that is there and usable, or null.
HANDLE StandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  SetLastError(NO_ERROR);
  if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return nullptr;
  return handle;
}

class HandleSource : public ByteSource {
 public:
  explicit HandleSource(HANDLE handle) : handle_(handle) {}
  ReadOutcome Read(char* data, size_t capacity) override {
    DWORD count = 0;
    const DWORD wanted = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
    if (ReadFile(handle_, data, wanted, &count, nullptr)) return {count, 0};
    // A writer that has gone ends the input; it is not a failure.
    if (GetLastError() == ERROR_BROKEN_PIPE) return {0, 0};
    return {0, CodeForLastError(ERROR_READ_FAULT)};
  }
  // A pipe tells what it holds, and a broken one ends the input at once; a disk file never
  // waits. A console and other devices cannot tell.
  bool Ready() override {
    if (GetFileType(handle_) != FILE_TYPE_PIPE) return true;
    DWORD available = 0;
    if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace

void PrepareProcess(GoneReader /*gone_reader*/) {}

// A pipe that is being closed, one whose reader has closed it, and one with no reader at its
// other end (as Wine reports a closed pipe).
bool IsGoneReaderCode(int32_t system_code) {
  return system_code == static_cast<int32_t>(ERROR_NO_DATA) ||
         system_code == static_cast<int32_t>(ERROR_BROKEN_PIPE) ||
         system_code == static_cast<int32_t>(ERROR_PIPE_NOT_CONNECTED);
}

bool IsDiskFullCode(int32_t system_code) {
  return system_code == static_cast<int32_t>(ERROR_DISK_FULL) ||
         system_code == static_cast<int32_t>(ERROR_HANDLE_DISK_FULL);
}

std::unique_ptr<ByteSource> OpenStandardInput() {
  const HANDLE handle = StandardHandle(STD_INPUT_HANDLE);
  if (handle == nullptr) return nullptr;
  return std::make_unique<HandleSource>(handle);
}

std::unique_ptr<ByteSink> OpenOutputSink(OutputStream which) {
  const HANDLE handle =
      StandardHandle(which == OutputStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr) return nullptr;
  return std::make_unique<HandleSink>(handle);
}

std::string_view NativeLineEnd() { return "\r\n"; }

// Taken in UTF-16, so that the search for the last "\" cannot stop inside a double-byte
// character, then converted to code page 932: what it cannot hold becomes "?", with no
// best-fit stand-in.
std::string ExecutableFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "bracket.exe";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  const int size = WideCharToMultiByte(charset::kProgramCodePage, WC_NO_BEST_FIT_CHARS, name.data(),
                                       static_cast<int>(name.size()), nullptr, 0, "?", nullptr);
  if (size <= 0) return "bracket.exe";
  std::string converted(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(charset::kProgramCodePage, WC_NO_BEST_FIT_CHARS, name.data(),
                      static_cast<int>(name.size()), converted.data(), size, "?", nullptr);
  return converted;
}

uint32_t ImageOffset(const void* code_address) {
  const auto base = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code_address) - base);
}

FileErrorCodes PlatformFileErrorCodes() {
  return {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_TOO_MANY_OPEN_FILES,
          ERROR_ACCESS_DENIED};
}

}  // namespace runtime
