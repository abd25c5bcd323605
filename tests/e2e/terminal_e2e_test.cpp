#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

struct TerminalCase {
  std::string name;
  std::vector<std::string> locale;
  std::string ask;   // what the terminal is sent for the blank line and the prompt
  std::string rows;  // and for the bracket of 5
};

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

// The terminal gets each statement as it ends: the prompt arrives before anything is typed.
// A UTF-8 locale's terminal is sent the rendering for it; any other gets the program's bytes.
TEST_P(TerminalTest, EachStatementReachesTheTerminalBeforeInputIsTyped) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  const TerminalCase& c = GetParam();
  const TerminalChild child = StartOnTerminal(TestPlatform().command, c.locale);
  EXPECT_EQ(ReadTerminalUntil(child.master, c.ask, 10s), c.ask);

  // Enter on a terminal arrives as LF.
  ASSERT_EQ(write(child.master, "5\r", 2), 2);
  const std::string second = c.rows + c.ask;
  EXPECT_EQ(ReadTerminalUntil(child.master, second, 10s), second);

  ASSERT_EQ(write(child.master, "1\r", 2), 2);
  const std::string last = kRows1;
  EXPECT_EQ(ReadTerminalUntil(child.master, last, 10s), last);
  EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
  close(child.master);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalTest,
    testing::Values(TerminalCase{"C", {"LC_ALL=C"}, Cp932(kAsk), Cp932(kRows5)},
                    TerminalCase{"Utf8", {"LANG=C.UTF-8"}, kAsk, kShownRows5},
                    // A locale that is not installed still counts by its name.
                    TerminalCase{"Utf8NotInstalled", {"LC_CTYPE=xx_XX.UTF-8"}, kAsk, kShownRows5},
                    TerminalCase{
                        "LcAllWins", {"LC_ALL=C", "LANG=C.UTF-8"}, Cp932(kAsk), Cp932(kRows5)}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });

// Pipes and files carry the program's bytes in every locale.
TEST(TerminalTest, PipeUnderAUtf8LocaleCarriesCodePage932) {
  RunOptions options;
  options.stdin_bytes = "5\r\n1\r\n";
  options.locale = {"LANG=C.UTF-8"};
  const RunResult run = RunCommand(TestPlatform().command, options);
  EXPECT_EQ(run.output, Cp932(kAsk + kRows5 + kAsk + kRows1));
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
}  // namespace e2e
