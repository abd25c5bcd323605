// The console writer on a real console, each standard stream on a screen buffer of its own; built
// with MinGW-w64 and run under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "charset/code_page_converter.h"
#include "terminal/terminal_identity.h"
#include "terminal/terminal_writer.h"

namespace {

// Set in the copy of the test that runs on a console of its own.
constexpr wchar_t kOnConsole[] = L"BRACKET_TEST_ON_CONSOLE";

// Runs this test again in a copy of the program started with CREATE_NO_WINDOW, which gets a
// console of its own (headless under Wine); its report goes to this one's output. Its exit code.
DWORD RunOnConsoleOfItsOwn() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::wstring command_line =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=" + std::wstring(name.begin(), name.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  SetEnvironmentVariableW(kOnConsole, L"1");
  const BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(kOnConsole, nullptr);
  if (!started) return GetLastError();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exit_code;
}

bool OnConsoleOfItsOwn() { return GetEnvironmentVariableW(kOnConsole, nullptr, 0) > 0; }

// The characters at the start of a screen buffer's first row, up to the first space.
std::wstring FirstRow(HANDLE screen) {
  std::wstring row(8, L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), {0, 0}, &read);
  row.resize(row.find(L' ') == std::wstring::npos ? read : row.find(L' '));
  return row;
}

// A console of another code page than 932 is written in UTF-16 on the handle of the stream
// asked for: standard output's text on its screen buffer, standard error's on its own, each
// measured on its own cursor.
TEST(ConsoleWriterTest, EachStreamIsWrittenToItsOwnHandle) {
  if (!OnConsoleOfItsOwn()) {
    EXPECT_EQ(RunOnConsoleOfItsOwn(), 0u) << "the test on a console of its own";
    return;
  }
  HANDLE screens[2];
  for (HANDLE& screen : screens) {
    screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  }
  ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, screens[0]));
  ASSERT_TRUE(SetStdHandle(STD_ERROR_HANDLE, screens[1]));
  struct Case {
    terminal::StandardStream stream;
    std::wstring text;
  };
  const Case cases[] = {{terminal::StandardStream::kOutput, L"out"},
                        {terminal::StandardStream::kError, L"error"}};
  for (const Case& c : cases) {
    terminal::TerminalWriter writer =
        terminal::WriterFor(c.stream, nullptr, charset::OpenConverter("UTF-8"));
    ASSERT_NE(writer.cursor, nullptr);
    const std::string units(reinterpret_cast<const char*>(c.text.data()),
                            c.text.size() * sizeof(wchar_t));
    EXPECT_EQ(writer.sink->Write(units.data(), units.size()).error, 0);
    EXPECT_EQ(writer.cursor->Column(), static_cast<int>(c.text.size()));
  }
  EXPECT_EQ(FirstRow(screens[0]), L"out");
  EXPECT_EQ(FirstRow(screens[1]), L"error");
}

}  // namespace
