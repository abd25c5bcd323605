// The wait for a question's answers, on a terminal double with a clock of its own: the bytes
// come at the times given, and the clock moves only as the wait reads, so that no case depends
// on the machine's load.
#include "terminal/answer_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "timed_terminal.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

using testing_support::TimedTerminal;

struct WaitCase {
  const char* name;
  std::vector<TimedTerminal::Arrival> arrivals;
  std::optional<milliseconds> signal_at;
  bool to_the_bound;  // a run that keeps nothing of the terminal after the wait
  size_t positions;   // the answers read
  bool attributes;
  std::string keys;    // the other bytes, the start of an answer still held left out
  milliseconds ended;  // when the wait ended, to the check of signals (10 ms)
};

// The answers 1.3 s late, as over a slow link.
const std::vector<TimedTerminal::Arrival> kLate = {{1300ms, "\x1b[3;1R\x1b[3;3R\x1b[?62;22c"}};

TEST(AnswerWaitTest, EndsAtTheLastAnswerOrTheDeadline) {
  const std::vector<TimedTerminal::Arrival> going_on = {{800ms, "\x1b[3;1R\x1b["},
                                                        {880ms, "3"},
                                                        {960ms, ";"},
                                                        {1040ms, "3"},
                                                        {1120ms, "R\x1b[?62;22c"}};
  const WaitCase cases[] = {
      {"answered at once", {{5ms, "\x1b[3;1R\x1b[3;3R\x1b[?62;22c"}}, {}, false, 2, true, "", 5ms},
      {"no answer", {}, {}, false, 0, false, "", 1000ms},
      {"keys typed, no answer", {{300ms, "5\n"}}, {}, false, 0, false, "5\n", 1000ms},
      // An answer that has begun is waited for up to 200 ms after each byte, past the deadline.
      {"going on past the deadline", going_on, {}, false, 2, true, "", 1120ms},
      // A gap longer than that ends the wait: the rest comes late.
      {"a gap too long",
       {{800ms, "\x1b[3;1R\x1b["}, {1100ms, "3;3R\x1b[?62;22c"}},
       {},
       false,
       1,
       false,
       "",
       1000ms},
      // However it goes on, the wait ends two seconds after the question.
      {"never ending",
       {{900ms, "\x1b[?1"},
        {1050ms, ";"},
        {1200ms, "2"},
        {1350ms, ";"},
        {1500ms, "3"},
        {1650ms, ";"},
        {1800ms, "4"},
        {1950ms, ";"},
        {2100ms, "c"}},
       {},
       false,
       0,
       false,
       "",
       2000ms},
      // Late answers are not waited for by a run that goes on reading its input...
      {"late", kLate, {}, false, 0, false, "", 1000ms},
      // ... but by one that keeps nothing of the terminal after the wait, up to the bound.
      {"late, to the bound", kLate, {}, true, 2, true, "", 1300ms},
      {"no answer, to the bound", {}, {}, true, 0, false, "", 3000ms},
      {"keys typed, to the bound",
       {{300ms, "ls\n"}, {2500ms, "\x1b[?62c"}},
       {},
       true,
       0,
       true,
       "ls\n",
       2500ms},
      // A signal that is to act waits for the answers owed too, so that none is left for the next
      // reader, up to the bound.
      {"a signal", {{600ms, "\x1b[3;1R\x1b[3;3R\x1b[?62;22c"}}, 300ms, false, 2, true, "", 600ms},
      {"a signal, late", kLate, 300ms, false, 2, true, "", 1300ms},
      {"a signal, no answer", {}, 300ms, false, 0, false, "", 3000ms},
      {"a signal, going on past the deadline", going_on, 300ms, false, 2, true, "", 1120ms},
  };
  for (const WaitCase& c : cases) {
    TimedTerminal terminal(c.arrivals, c.signal_at);
    terminal::AnswerReader answers;
    std::string keys;
    EXPECT_TRUE(terminal::AwaitAnswers(terminal, answers, keys, c.to_the_bound)) << c.name;
    EXPECT_EQ(answers.Positions().size(), c.positions) << c.name;
    EXPECT_EQ(answers.AttributesSeen(), c.attributes) << c.name;
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_GE(terminal.Elapsed(), c.ended) << c.name;
    EXPECT_LE(terminal.Elapsed(), c.ended + 10ms) << c.name;
  }
}

// A terminal that can be read no more ends the wait, and says so.
class GoneTerminal : public TimedTerminal {
 public:
  bool Read(milliseconds, std::string&, bool*) override { return false; }
};

TEST(AnswerWaitTest, EndsWhenTheTerminalIsGone) {
  GoneTerminal terminal;
  terminal::AnswerReader answers;
  std::string keys;
  EXPECT_FALSE(terminal::AwaitAnswers(terminal, answers, keys, /*to_the_bound=*/false));
  std::string bytes;
  EXPECT_EQ(terminal::AwaitOwed(terminal, terminal.Now() + 1s, false, bytes),
            terminal::OwedWait::kOver);
}

// One wait of the reading while answers are owed ends with the bytes that came, when the input
// elsewhere (watched) has something, at the bound, and in any case after the check of signals
// (10 ms), so that a signal acts in time.
TEST(AnswerWaitTest, OwedWaitEndsAtBytesInputTheBoundOrTheSignalCheck) {
  struct Case {
    const char* name;
    std::vector<TimedTerminal::Arrival> arrivals;
    std::optional<milliseconds> input_at;
    bool watch_input;
    milliseconds now;  // when the wait begins, the bound being at 3000 ms
    terminal::OwedWait waited;
    std::string bytes;
    milliseconds ended;
  };
  const Case cases[] = {
      {"bytes", {{1305ms, "5"}}, {}, false, 1300ms, terminal::OwedWait::kRead, "5", 1305ms},
      {"nothing yet", {{1400ms, "5"}}, {}, false, 1300ms, terminal::OwedWait::kRead, "", 1310ms},
      {"the input", {{1400ms, "5"}}, 1302ms, true, 1300ms, terminal::OwedWait::kInput, "", 1302ms},
      {"the input unwatched", {}, 1302ms, false, 1300ms, terminal::OwedWait::kRead, "", 1310ms},
      {"up to the bound",
       {{3005ms, "5"}},
       {},
       false,
       2995ms,
       terminal::OwedWait::kRead,
       "",
       3001ms},
      {"the bound passed",
       {{3005ms, "5"}},
       {},
       false,
       3000ms,
       terminal::OwedWait::kOver,
       "",
       3000ms},
  };
  for (const Case& c : cases) {
    std::vector<TimedTerminal::Arrival> arrivals = c.arrivals;
    arrivals.insert(arrivals.begin(), {c.now, ""});
    TimedTerminal terminal(arrivals, std::nullopt, c.input_at);
    std::string bytes;
    terminal.Read(c.now, bytes, nullptr);  // to the start
    const auto bound = terminal::AnsweringTerminal::Clock::time_point{} + 3000ms;
    EXPECT_EQ(terminal::AwaitOwed(terminal, bound, c.watch_input, bytes), c.waited) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
    EXPECT_EQ(terminal.Elapsed(), c.ended) << c.name;
  }
}

}  // namespace
