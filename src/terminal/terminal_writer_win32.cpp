// A console of another code page than 932 is written in UTF-16 with WriteConsoleW, which shows
// every character its font has, and its cursor tells how wide it drew a character.
#include <windows.h>

#include <cstring>
#include <string>

#include "charset/code_pages_win32.h"
#include "runtime/last_error_win32.h"
#include "terminal/terminal_writer.h"

namespace terminal {
namespace {

// Whether the UTF-16 unit at `index` of the bytes starts a surrogate pair.
bool IsHighSurrogate(const char* units, size_t index) {
  wchar_t unit = 0;
  std::memcpy(&unit, units + index * sizeof unit, sizeof unit);
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// Into UTF-16 units for WriteConsoleW, limited to what the limit's set holds.
class ConsoleConverter : public charset::CodePageConverter {
 public:
  explicit ConsoleConverter(std::shared_ptr<charset::CodePageConverter> limit)
      : limit_(std::move(limit)) {}
  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    std::wstring units;
    const std::optional<char32_t> code_point = charset::ToUtf16(character, units);
    std::string unused;
    if (!code_point || (limit_ != nullptr && !limit_->Convert(character, unused))) {
      return std::nullopt;
    }
    out.append(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t));
    return code_point;
  }

 private:
  std::shared_ptr<charset::CodePageConverter> limit_;
};

// The bytes it is given are UTF-16 units, written as they lie, in the largest pieces the console
// takes; a piece never ends between the two units of a surrogate pair.
class WideConsoleSink : public runtime::ByteSink, public CursorColumn {
 public:
  explicit WideConsoleSink(HANDLE handle) : handle_(handle) {}
  runtime::WriteOutcome Write(const char* data, size_t size) override {
    constexpr size_t kLargestPiece = 0x7FFF;
    const size_t units = size / sizeof(wchar_t);
    size_t done = 0;
    while (done < units) {
      size_t wanted = units - done > kLargestPiece ? kLargestPiece : units - done;
      if (done + wanted < units && IsHighSurrogate(data, done + wanted - 1)) --wanted;
      DWORD count = 0;
      if (!WriteConsoleW(handle_, data + done * sizeof(wchar_t), static_cast<DWORD>(wanted), &count,
                         nullptr)) {
        return {done * sizeof(wchar_t), runtime::CodeForLastError()};
      }
      // A console that takes nothing has failed, whatever it says.
      if (count == 0) return {done * sizeof(wchar_t), static_cast<int32_t>(ERROR_WRITE_FAULT)};
      done += count;
    }
    return {size, 0};
  }
  int32_t Close() override { return CloseHandle(handle_) ? 0 : runtime::CodeForLastError(); }
  std::optional<int> Column() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return std::nullopt;
    return info.dwCursorPosition.X;
  }

 private:
  HANDLE handle_;
};

}  // namespace

TerminalWriter WriterFor(StandardStream stream, std::unique_ptr<runtime::ByteSink> raw,
                         std::shared_ptr<charset::CodePageConverter> converter) {
  if (converter == nullptr && GetConsoleOutputCP() == charset::kProgramCodePage) {
    return {std::move(raw), nullptr};
  }
  // The console's own sink takes over the handle; the plain one closes nothing as it goes.
  raw.reset();
  auto wide = std::make_unique<WideConsoleSink>(
      GetStdHandle(stream == StandardStream::kError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE));
  CursorColumn* cursor = wide.get();
  std::shared_ptr<charset::CodePageConverter> limit =
      converter != nullptr ? std::move(converter) : charset::OpenConverter("CP932");
  return {std::move(wide), std::make_shared<ConsoleConverter>(std::move(limit)), cursor};
}

}  // namespace terminal
