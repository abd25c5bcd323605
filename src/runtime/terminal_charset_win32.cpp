// The Windows console and files: a console whose output code page is 932 gets the program's
// bytes; any other console is written in UTF-16 with WriteConsoleW, and measured for the width
// it gives ambiguous characters on the first one written. Character sets are code pages.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/byte_stream.h"
#include "runtime/charset_name.h"
#include "runtime/os.h"
#include "runtime/terminal_charset.h"
#include "runtime/terminal_rendering.h"

namespace runtime::terminal {
namespace {

constexpr UINT kProgramCodePage = 932;

// A code page 932 character as UTF-16 units, and its code point.
std::optional<char32_t> ToUtf16(std::string_view character, std::wstring& units) {
  wchar_t buffer[4];
  const int count = MultiByteToWideChar(kProgramCodePage, MB_ERR_INVALID_CHARS, character.data(),
                                        static_cast<int>(character.size()), buffer, 4);
  if (count <= 0) return std::nullopt;
  units.assign(buffer, static_cast<size_t>(count));
  char32_t code_point = buffer[0];
  if (count == 2 && buffer[0] >= 0xD800 && buffer[0] < 0xDC00) {
    code_point = 0x10000 + ((buffer[0] - 0xD800) << 10) + (buffer[1] - 0xDC00);
  }
  return code_point;
}

// UTF-16 text in a code page, or nothing when the code page cannot hold it (no best fit).
std::optional<std::string> InCodePage(UINT code_page, const std::wstring& units) {
  const bool utf8 = code_page == CP_UTF8;
  BOOL defaulted = FALSE;
  char buffer[16];
  const int size = WideCharToMultiByte(
      code_page, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, units.data(),
      static_cast<int>(units.size()), buffer, sizeof buffer, nullptr, utf8 ? nullptr : &defaulted);
  if (size <= 0 || defaulted) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(size));
}

// Into the bytes of a code page, for pipes and files.
class CodePageCharset : public TerminalCharset {
 public:
  explicit CodePageCharset(UINT code_page) : code_page_(code_page) {}
  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    std::wstring units;
    const std::optional<char32_t> code_point = ToUtf16(character, units);
    if (!code_point) return std::nullopt;
    const std::optional<std::string> bytes = InCodePage(code_page_, units);
    if (!bytes) return std::nullopt;
    out += *bytes;
    return code_point;
  }

 private:
  UINT code_page_;
};

// Into UTF-16 units for WriteConsoleW, limited to what a code page holds (0: no limit).
class ConsoleCharset : public TerminalCharset {
 public:
  explicit ConsoleCharset(UINT limit) : limit_(limit) {}
  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    std::wstring units;
    const std::optional<char32_t> code_point = ToUtf16(character, units);
    if (!code_point || (limit_ != 0 && !InCodePage(limit_, units))) return std::nullopt;
    out.append(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t));
    return code_point;
  }

 private:
  UINT limit_;
};

// A console of another code page, written in UTF-16: the bytes it is given are UTF-16 units.
class WideConsoleSink : public ByteSink, public CursorColumn {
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
        const DWORD error = GetLastError();
        return {done * sizeof(wchar_t),
                static_cast<int32_t>(error != NO_ERROR ? error : ERROR_WRITE_FAULT)};
      }
      // A console that takes nothing has failed, whatever it says.
      if (count == 0) return {done * sizeof(wchar_t), static_cast<int32_t>(ERROR_WRITE_FAULT)};
      done += count;
    }
    return {size, 0};
  }
  int32_t Close() override {
    if (CloseHandle(handle_)) return 0;
    const DWORD error = GetLastError();
    return static_cast<int32_t>(error != NO_ERROR ? error : ERROR_WRITE_FAULT);
  }
  std::optional<int> Column() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return std::nullopt;
    return info.dwCursorPosition.X;
  }

 private:
  HANDLE handle_;
};

// The code page a name stands for: the Shift_JIS family is 932, UTF-8 65001, cpNNN NNN.
std::optional<UINT> CodePageOf(std::string_view name) {
  if (IsShiftJisFamily(name)) return kProgramCodePage;
  const std::string comparable = ComparableCharsetName(name);
  if (comparable == "UTF8") return CP_UTF8;
  if (comparable.size() < 3 || comparable.size() > 7 || !comparable.starts_with("CP")) {
    return std::nullopt;
  }
  UINT code_page = 0;
  for (const char digit : std::string_view(comparable).substr(2)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    code_page = code_page * 10 + static_cast<UINT>(digit - '0');
  }
  if (!IsValidCodePage(code_page)) return std::nullopt;
  return code_page;
}

HANDLE ConsoleHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

bool IsCharacterDevice(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR;
}

// One standard output shown in the set asked for: a console of code page 932 with nothing
// else asked for, and pipes and files asked for nothing or for code page 932, get the bytes.
std::unique_ptr<ByteSink> ShownOutput(std::unique_ptr<ByteSink> raw, DWORD which,
                                      const Request& request, bool measure) {
  if (raw == nullptr) return raw;
  // 0 when nothing is asked for.
  const UINT asked = request.charset.empty() ? 0 : CodePageOf(request.charset).value_or(0);
  if (const HANDLE console = ConsoleHandle(which)) {
    if (GetConsoleOutputCP() == kProgramCodePage && (asked == 0 || asked == kProgramCodePage)) {
      return raw;
    }
    // The console's own sink takes over the handle; the plain one closes nothing as it goes.
    raw.reset();
    auto wide = std::make_unique<WideConsoleSink>(console);
    CursorColumn* cursor = measure ? wide.get() : nullptr;
    const UINT limit = asked != CP_UTF8 ? asked : 0;
    return std::make_unique<RenderingSink>(std::move(wide), std::make_unique<ConsoleCharset>(limit),
                                           1, cursor);
  }
  if (asked == 0 || asked == kProgramCodePage) return raw;
  return std::make_unique<RenderingSink>(std::move(raw), std::make_unique<CodePageCharset>(asked),
                                         1);
}

}  // namespace

std::unique_ptr<TerminalCharset> OpenConverter(std::string_view name) {
  const std::optional<UINT> code_page = CodePageOf(name);
  if (!code_page) return nullptr;
  auto charset = std::make_unique<CodePageCharset>(*code_page);
  if (!IsAsciiCompatible(*charset)) return nullptr;
  return charset;
}

bool IsWritableCharset(std::string_view name) { return OpenConverter(name) != nullptr; }

Streams OpenStreams(const Request& request) {
  Streams streams;
  streams.input = os::OpenStandardInput();
  streams.output_is_console = IsCharacterDevice(STD_OUTPUT_HANDLE);
  streams.error_is_console = IsCharacterDevice(STD_ERROR_HANDLE);
  streams.input_echoed_on_output = streams.input != nullptr &&
                                   ConsoleHandle(STD_INPUT_HANDLE) != nullptr &&
                                   ConsoleHandle(STD_OUTPUT_HANDLE) != nullptr;
  streams.output = ShownOutput(os::OpenOutputSink(os::OutputStream::kOutput), STD_OUTPUT_HANDLE,
                               request, request.measure);
  // Standard error measures nothing of its own.
  streams.error =
      ShownOutput(os::OpenOutputSink(os::OutputStream::kError), STD_ERROR_HANDLE, request, false);
  return streams;
}

}  // namespace runtime::terminal
