// --ambiguous-width on a terminal: it takes the place of asking the terminal, so nothing of the
// question is sent, and what was typed ahead stays where it was.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "expected_rows.h"
#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

std::vector<std::string> Program(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = TestPlatform().command;
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

const std::vector<std::string> kAnsweringTerminal = {"LANG=C.UTF-8", "TERM=xterm"};

TEST(AmbiguousWidthOptionTest, TerminalIsNotAskedAndGetsTheGivenWidth) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  struct Case {
    const char* width;
    std::string rows;
  };
  for (const Case& c : {Case{"wide", kRows2}, Case{"narrow", kShownRows2}}) {
    const TerminalChild child = StartOnTerminal(
        Program({std::string("--ambiguous-width=") + c.width, "2"}), kAnsweringTerminal);
    // Everything the terminal is sent, up to the end: the rows, and no question.
    const std::string shown = ReadTerminalUntil(child.master, "never", 3s);
    EXPECT_EQ(shown, c.rows) << c.width;
    EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
    close(child.master);
  }
}

// The dialogue with the width given: no question before the first prompt. The test's terminal
// echoes nothing, so each drawing starts with a line end of its own.
TEST(AmbiguousWidthOptionTest, DialogueAsksTheTerminalNothing) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  const TerminalChild child =
      StartOnTerminal(Program({"--ambiguous-width", "wide"}), kAnsweringTerminal);
  const std::string first = ReadTerminalUntil(child.master, kAsk, 10s);
  EXPECT_EQ(first, kAsk);
  ASSERT_EQ(write(child.master, "2\r", 2), 2);
  const std::string second = "\r\n" + kRows2 + kAsk;
  EXPECT_EQ(ReadTerminalUntil(child.master, second, 10s), second);
  ASSERT_EQ(write(child.master, "1\r", 2), 2);
  EXPECT_EQ(ReadTerminalUntil(child.master, kRows1, 10s), "\r\n" + kRows1);
  EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
  close(child.master);
}

}  // namespace
}  // namespace e2e
