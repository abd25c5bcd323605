// The slow link the real-terminal tests put between terminal and shell: it must hold the
// terminal's answers and nothing else, keep the order of a whole link, log what a test waits
// for, and pass the window size on. A pseudo-terminal of the test stands for the terminal.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"
#include "test_tools.h"

namespace terminal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A command that asks for the cursor's position, then gives back every byte it reads, at once.
const std::vector<std::string> kAskThenEcho = {"sh", "-c",
                                               "stty raw -echo && printf 'go\\033[6n' && exec cat"};
const std::string kAsked = "go\x1b[6n";
const std::string kAnswer = "\x1b[3;7R";

void Type(int master, const std::string& keys) {
  ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

class DelayLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Tools().delay_link.empty()) << "--delay-link=PATH names the slow link";
    // Of this process: the same test may run in another build at the same time.
    log_ = testing::TempDir() + "delay_link_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(getpid()) + ".log";
    unlink(log_.c_str());
  }
  void TearDown() override {
    if (child_.master >= 0) close(child_.master);
    if (child_.pid > 0) e2e::WaitForEnd(child_.pid, 10s);
    unlink(log_.c_str());
  }

  void Start(const std::string& delay, const std::string& hold,
             const std::vector<std::string>& command) {
    std::vector<std::string> link = {Tools().delay_link, "--delay=" + delay, "--hold=" + hold,
                                     "--log=" + log_, "--"};
    link.insert(link.end(), command.begin(), command.end());
    child_ = e2e::StartOnTerminal(link);
  }

  std::vector<std::string> Log() const {
    std::ifstream log(log_);
    std::vector<std::string> events;
    for (std::string line; std::getline(log, line);) events.push_back(line);
    return events;
  }

  // Waits until the log holds `count` events; returns them.
  std::vector<std::string> LogOf(size_t count) const {
    const Clock::time_point deadline = Clock::now() + 30s;
    while (Log().size() < count && Clock::now() < deadline) usleep(5000);
    return Log();
  }

  std::string log_;
  e2e::TerminalChild child_;
};

// Keys typed after an answer reach the command at once; the answer comes after the delay.
TEST_F(DelayLinkTest, HoldsTheAnswersAndLetsKeysPass) {
  Start("1.3", "answers", kAskThenEcho);
  ASSERT_EQ(e2e::ReadTerminalUntil(child_.master, kAsked, 30s), kAsked);
  EXPECT_EQ(LogOf(1), std::vector<std::string>{"asked"});
  const Clock::time_point typed = Clock::now();
  Type(child_.master, kAnswer + "k");
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, "k", 30s), "k") << "the key first";
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, kAnswer, 30s), kAnswer);
  EXPECT_GE(Clock::now() - typed, 1300ms);
  EXPECT_EQ(LogOf(3), (std::vector<std::string>{"asked", "held", "passed"}));
}

// Device attributes, in every introducer, are answers; other sequences (an arrow key) are keys.
TEST_F(DelayLinkTest, TellsAnswersFromKeySequences) {
  Start("1.3", "answers", kAskThenEcho);
  ASSERT_EQ(e2e::ReadTerminalUntil(child_.master, kAsked, 30s), kAsked);
  const std::string answers =
      "\x1b[?64;1;2c\x9b?62c\xc2\x9b"
      "5;1R";
  Type(child_.master, answers + "\x1b[A");
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, "\x1b[A", 30s), "\x1b[A");
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, answers, 30s), answers);
  EXPECT_EQ(LogOf(7), (std::vector<std::string>{"asked", "held", "held", "held", "passed", "passed",
                                                "passed"}));
}

// The whole link: everything later, both ways, in the order it came.
TEST_F(DelayLinkTest, DelaysTheWholeLinkInOrder) {
  const Clock::time_point started = Clock::now();
  Start("0.65", "link", kAskThenEcho);
  ASSERT_EQ(e2e::ReadTerminalUntil(child_.master, kAsked, 30s), kAsked);
  EXPECT_GE(Clock::now() - started, 650ms);
  const Clock::time_point typed = Clock::now();
  Type(child_.master, kAnswer + "k");
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, kAnswer + "k", 30s), kAnswer + "k");
  EXPECT_GE(Clock::now() - typed, 1300ms) << "there and back";
  EXPECT_EQ(LogOf(3), (std::vector<std::string>{"asked", "held", "passed"}));
}

// The command's terminal takes the size of the link's, when it changes too.
TEST_F(DelayLinkTest, KeepsTheWindowSize) {
  // Its settings are the link's terminal's as the link started: no echo, no output processing.
  Start("1.3", "answers", {"sh", "-c", "stty size; read line; stty size"});
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, "0 0\n", 30s), "0 0\n");
  const winsize size{33, 77, 0, 0};
  ASSERT_EQ(ioctl(child_.master, TIOCSWINSZ, &size), 0);
  Type(child_.master, "\r");
  EXPECT_EQ(e2e::ReadTerminalUntil(child_.master, "33 77\n", 30s), "33 77\n");
  EXPECT_EQ(e2e::WaitForExit(child_.pid, 30s), 0);
  child_.pid = -1;
}

}  // namespace
}  // namespace terminal_test
