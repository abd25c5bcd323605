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

TEST(TerminalTest, EachStatementReachesTheTerminalBeforeInputIsTyped) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  const TerminalChild child = StartOnTerminal(TestPlatform().command);
  const std::string ask = Cp932(kAsk);
  EXPECT_EQ(ReadTerminalUntil(child.master, ask, 10s), ask);

  // Enter on a terminal arrives as LF.
  ASSERT_EQ(write(child.master, "5\r", 2), 2);
  const std::string second = Cp932(kRows5 + kAsk);
  EXPECT_EQ(ReadTerminalUntil(child.master, second, 10s), second);

  ASSERT_EQ(write(child.master, "1\r", 2), 2);
  const std::string last = Cp932(kRows1);
  EXPECT_EQ(ReadTerminalUntil(child.master, last, 10s), last);
  EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
  close(child.master);
}

}  // namespace
}  // namespace e2e
