#pragma once

#include <gtest/gtest.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform.h"
#include "process.h"
#include "terminal_bytes.h"

namespace e2e {

// A test of the program on a terminal of the test's own: skipped on a platform without
// pseudo-terminals, the terminal closed at the end, and what the cases say of it.
class TerminalFixture : public testing::Test {
 protected:
  void SetUp() override {
    if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  }
  void TearDown() override {
    if (child_.master >= 0) close(child_.master);
    if (child_.slave >= 0) close(child_.slave);
  }

  // What the terminal is sent next.
  void Expect(const std::string& shown) {
    EXPECT_EQ(ReadTerminalUntil(child_.master, shown, std::chrono::seconds(10)), shown);
  }
  // Types once the program waits for input, so that the keys come after all it wrote.
  void TypeWhenRead(const std::string& keys) {
    ASSERT_TRUE(WaitUntilReading(child_.pid, std::chrono::seconds(10)))
        << "the program does not read";
    Type(child_.master, keys);
  }
  // The program ends by itself, with this exit code.
  void ExpectEnd(int exit_code) {
    const Ending ending = WaitForEnd(child_.pid, std::chrono::seconds(10));
    EXPECT_FALSE(ending.timed_out) << "the program did not end by itself";
    EXPECT_EQ(ending.signal, 0) << strsignal(ending.signal);
    EXPECT_EQ(ending.exit_code, exit_code);
  }
  // The terminal's local flags now.
  tcflag_t LocalFlags() const {
    termios settings{};
    tcgetattr(child_.master, &settings);
    return settings.c_lflag;
  }

  TerminalChild child_;
};

}  // namespace e2e
