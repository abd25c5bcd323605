// Runs a program on a real Windows console without a display and prints what the console's
// screen shows: console_screen CODE-PAGE KEYS PROGRAM [ARGUMENT...].
//
// It starts a copy of itself with CREATE_NO_WINDOW, which gets a console of its own (under Wine
// a headless one). The copy sets the console's output code page, starts PROGRAM with the
// ARGUMENTs (none of them holding a quote) on the console's own handles, waits until its prompt is
// on the screen and checks that it then waits for input with the screen unchanged; it types KEYS
// ("\r" is Enter, "^Z" is Ctrl+Z), waits for the program to end, and prints the screen's rows in
// UTF-8 without their trailing spaces, then "cursor COLUMN ROW", "waited" or "did not wait", and
// "exit N". KEYS "-" types nothing: PROGRAM reads this program's own standard input instead (a
// pipe), and is waited for to its end. The screen has room for 3000 rows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTimeoutMs = 20000;
constexpr SHORT kScreenRows = 3000;

// Virtual key and scan codes for what the tests type, written out: looking them up costs Wine
// about 300 ms the first time.
struct Key {
  WORD virtual_key;
  WORD scan_code;
  wchar_t character;
  DWORD control;
};

Key KeyFor(wchar_t c, bool control) {
  static const WORD kDigitScan[] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  static const WORD kLetterScan[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (control)
    return {static_cast<WORD>('A' + (c - L'a')), kLetterScan[c - L'a'],
            static_cast<wchar_t>(c - L'a' + 1), LEFT_CTRL_PRESSED};
  if (c == L'\r') return {VK_RETURN, 0x1C, L'\r', 0};
  if (c == L' ') return {VK_SPACE, 0x39, L' ', 0};
  if (c >= L'0' && c <= L'9') return {static_cast<WORD>(c), kDigitScan[c - L'0'], c, 0};
  return {static_cast<WORD>('A' + (c - L'a')), kLetterScan[c - L'a'], c, 0};
}

void Type(HANDLE input, const std::wstring& keys) {
  std::vector<INPUT_RECORD> records;
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool control = keys[i] == L'^' && i + 1 < keys.size();
    const Key key =
        control ? KeyFor(static_cast<wchar_t>(keys[++i] | 0x20), true) : KeyFor(keys[i], false);
    for (const BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = down;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
      record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
      record.Event.KeyEvent.uChar.UnicodeChar = key.character;
      record.Event.KeyEvent.dwControlKeyState = key.control;
      records.push_back(record);
    }
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written);
}

std::vector<std::wstring> Screen(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  std::vector<std::wstring> rows;
  // Nothing is written below the cursor's row.
  for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
    std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), {0, y}, &read);
    row.resize(read);
    while (!row.empty() && (row.back() == L' ' || row.back() == L'\0')) row.pop_back();
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

bool PromptShown(const std::vector<std::wstring>& rows) {
  for (const std::wstring& row : rows) {
    if (row.rfind(L"n [1 ", 0) == 0) return true;
  }
  return false;
}

void Print(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
}

// The program's command line: each part in quotes.
std::wstring CommandLine(wchar_t** parts, int count) {
  std::wstring command_line;
  for (int i = 0; i < count; ++i) {
    command_line += (i == 0 ? L"\"" : L" \"") + std::wstring(parts[i]) + L"\"";
  }
  return command_line;
}

int RunOnConsole(UINT code_page, const std::wstring& keys, std::wstring command_line) {
  const bool piped = keys == L"-";
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inheritable, OPEN_EXISTING, 0, nullptr);
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inheritable, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 90;
  if (!SetConsoleOutputCP(code_page)) return 91;
  // Room for a bracket of a thousand rows and more without scrolling.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  if (!SetConsoleScreenBufferSize(output, {info.dwSize.X, kScreenRows})) return 93;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = piped ? GetStdHandle(STD_INPUT_HANDLE) : input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 92;
  }
  bool waited = false;
  if (!piped) {
    const ULONGLONG start = GetTickCount64();
    while (!PromptShown(Screen(output)) && GetTickCount64() - start < kTimeoutMs) Sleep(10);
    const std::vector<std::wstring> prompted = Screen(output);
    Sleep(300);
    waited = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT &&
             Screen(output) == prompted && PromptShown(prompted);
    Type(input, keys);
  }
  DWORD exit_code = 99;
  if (WaitForSingleObject(process.hProcess, kTimeoutMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &exit_code);
  } else {
    TerminateProcess(process.hProcess, 98);
  }
  for (const std::wstring& row : Screen(output)) Print(row);
  CONSOLE_SCREEN_BUFFER_INFO end{};
  GetConsoleScreenBufferInfo(output, &end);
  Print(L"cursor " + std::to_wstring(end.dwCursorPosition.X) + L" " +
        std::to_wstring(end.dwCursorPosition.Y));
  Print(waited ? L"waited" : L"did not wait");
  Print(L"exit " + std::to_wstring(exit_code));
  std::fflush(stdout);
  return 0;
}

std::wstring Unescape(const std::wstring& keys) {
  std::wstring typed;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == L'\\' && i + 1 < keys.size() && keys[i + 1] == L'r') {
      typed += L'\r';
      ++i;
    } else {
      typed += keys[i];
    }
  }
  return typed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc >= 5 && std::wstring(argv[1]) == L"--on-console") {
    return RunOnConsole(static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10)), Unescape(argv[3]),
                        CommandLine(argv + 4, argc - 4));
  }
  if (argc < 4) return 2;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command_line = L"\"" + std::wstring(self) + L"\" --on-console " + argv[1] + L" " +
                              CommandLine(argv + 2, argc - 2);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    return 3;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
