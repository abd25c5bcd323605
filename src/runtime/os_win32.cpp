// The Windows backend: the standard handles, ReadFile and WriteFile, GetLastError codes and the
// module's own path. Bytes pass unchanged, except to a console whose output code page is not
// 932: that one is written in UTF-16 with WriteConsoleW. No console code page is ever set.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/os.h"

namespace runtime::os {
namespace {

constexpr int32_t kDiskFullCode = 101;

int32_t CodeForLastError() {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFullCode;
  return static_cast<int32_t>(error);
}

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
    return {0, CodeForLastError()};
  }

 private:
  HANDLE handle_;
};

class HandleSink : public ByteSink {
 public:
  explicit HandleSink(HANDLE handle) : handle_(handle) {}
  WriteOutcome Write(const char* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const size_t left = size - done;
      const DWORD wanted = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
      DWORD count = 0;
      if (!WriteFile(handle_, data + done, wanted, &count, nullptr)) {
        return {done, CodeForLastError()};
      }
      // A write that takes nothing and reports no error is a full disk.
      if (count == 0) return {done, kDiskFullCode};
      done += count;
    }
    return {done, 0};
  }
  int32_t Close() override { return CloseHandle(handle_) ? 0 : CodeForLastError(); }

 private:
  HANDLE handle_;
};

constexpr UINT kProgramCodePage = 932;

// A console of another code page, written in UTF-16: the bytes it is given are UTF-16 units.
class WideConsoleSink : public ByteSink {
 public:
  explicit WideConsoleSink(HANDLE handle) : handle_(handle) {}
  WriteOutcome Write(const char* data, size_t size) override {
    std::wstring units(size / sizeof(wchar_t), L'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(wchar_t));
    size_t done = 0;
    while (done < units.size()) {
      const size_t left = units.size() - done;
      const DWORD wanted = left > 0x7FFF ? 0x7FFF : static_cast<DWORD>(left);
      DWORD count = 0;
      if (!WriteConsoleW(handle_, units.data() + done, wanted, &count, nullptr)) {
        return {done * sizeof(wchar_t), CodeForLastError()};
      }
      if (count == 0) return {done * sizeof(wchar_t), kDiskFullCode};
      done += count;
    }
    return {size, 0};
  }
  int32_t Close() override { return CloseHandle(handle_) ? 0 : CodeForLastError(); }

 private:
  HANDLE handle_;
};

class Utf16Charset : public TerminalCharset {
 public:
  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    wchar_t units[4];
    const int count = MultiByteToWideChar(kProgramCodePage, MB_ERR_INVALID_CHARS, character.data(),
                                          static_cast<int>(character.size()), units, 4);
    if (count <= 0) return std::nullopt;
    out.append(reinterpret_cast<const char*>(units), static_cast<size_t>(count) * sizeof(wchar_t));
    char32_t code_point = units[0];
    if (count == 2 && units[0] >= 0xD800 && units[0] < 0xDC00) {
      code_point = 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    }
    return code_point;
  }
  int Width(char32_t code_point) override { return EastAsianWidth(code_point); }
};

}  // namespace

void PrepareProcess() {}

std::unique_ptr<TerminalCharset> ConsoleRenderingCharset() {
  return std::make_unique<Utf16Charset>();
}

std::unique_ptr<ByteSource> OpenStandardInput() {
  const HANDLE handle = StandardHandle(STD_INPUT_HANDLE);
  if (handle == nullptr) return nullptr;
  return std::make_unique<HandleSource>(handle);
}

StandardOutputHandle OpenStandardOutput() {
  const HANDLE handle = StandardHandle(STD_OUTPUT_HANDLE);
  if (handle == nullptr) return {nullptr, false};
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) && GetConsoleOutputCP() != kProgramCodePage) {
    return {std::make_unique<RenderingSink>(std::make_unique<WideConsoleSink>(handle),
                                            ConsoleRenderingCharset()),
            true};
  }
  return {std::make_unique<HandleSink>(handle), GetFileType(handle) == FILE_TYPE_CHAR};
}

LineRule ConsoleLineRule() { return LineRule::kCrOnly; }

std::string_view NativeLineEnd() { return "\r\n"; }

// Taken in UTF-16, so that the search for the last "\" cannot stop inside a double-byte
// character, then converted to code page 932 (what does not convert becomes "?").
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
  const int size = WideCharToMultiByte(kProgramCodePage, 0, name.data(),
                                       static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return "bracket.exe";
  std::string converted(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(kProgramCodePage, 0, name.data(), static_cast<int>(name.size()),
                      converted.data(), size, nullptr, nullptr);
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

}  // namespace runtime::os
