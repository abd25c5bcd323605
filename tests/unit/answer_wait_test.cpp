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

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

class TimedTerminal : public terminal::AnsweringTerminal {
 public:
  struct Arrival {
    milliseconds at;  // after the question
    std::string bytes;
  };
  TimedTerminal(std::vector<Arrival> arrivals, std::optional<milliseconds> signal_at)
      : arrivals_(std::move(arrivals)), signal_at_(signal_at) {}

  Clock::time_point Now() override { return Clock::time_point{} + now_; }
  bool Read(milliseconds timeout, std::string& bytes) override {
    EXPECT_GT(timeout.count(), 0);
    if (next_ < arrivals_.size() && arrivals_[next_].at <= now_ + timeout) {
      now_ = std::max(now_, arrivals_[next_].at);
      bytes += arrivals_[next_++].bytes;
    } else {
      now_ += timeout;
    }
    return true;
  }
  bool SignalWaits() override { return signal_at_ && now_ >= *signal_at_; }
  milliseconds Elapsed() const { return now_; }

 private:
  std::vector<Arrival> arrivals_;
  std::optional<milliseconds> signal_at_;
  size_t next_ = 0;
  milliseconds now_{0};
};

struct WaitCase {
  const char* name;
  std::vector<TimedTerminal::Arrival> arrivals;
  std::optional<milliseconds> signal_at;
  size_t positions;  // the answers read
  bool attributes;
  std::string keys;    // the other bytes, the start of an answer still held left out
  milliseconds ended;  // when the wait ended, to the check of signals (10 ms)
};

TEST(AnswerWaitTest, EndsAtTheLastAnswerOrTheDeadline) {
  const std::vector<TimedTerminal::Arrival> going_on = {{800ms, "\x1b[3;1R\x1b["},
                                                        {880ms, "3"},
                                                        {960ms, ";"},
                                                        {1040ms, "3"},
                                                        {1120ms, "R\x1b[?62;22c"}};
  const WaitCase cases[] = {
      {"answered at once", {{5ms, "\x1b[3;1R\x1b[3;3R\x1b[?62;22c"}}, {}, 2, true, "", 5ms},
      {"no answer", {}, {}, 0, false, "", 1000ms},
      {"keys typed, no answer", {{300ms, "5\n"}}, {}, 0, false, "5\n", 1000ms},
      // An answer that has begun is waited for up to 200 ms after each byte, past the deadline.
      {"going on past the deadline", going_on, {}, 2, true, "", 1120ms},
      // A gap longer than that ends the wait: the rest comes late.
      {"a gap too long",
       {{800ms, "\x1b[3;1R\x1b["}, {1100ms, "3;3R\x1b[?62;22c"}},
       {},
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
       0,
       false,
       "",
       2000ms},
      // A signal that is to act waits for the answers owed, so that none is left for the next
      // reader, up to the deadline: an answer going on past it is not waited for.
      {"a signal", {{600ms, "\x1b[3;1R\x1b[3;3R\x1b[?62;22c"}}, 300ms, 2, true, "", 600ms},
      {"a signal, no answer", {}, 300ms, 0, false, "", 1000ms},
      {"a signal, going on past the deadline", going_on, 300ms, 1, false, "", 1000ms},
  };
  for (const WaitCase& c : cases) {
    TimedTerminal terminal(c.arrivals, c.signal_at);
    terminal::AnswerReader answers;
    std::string keys;
    terminal::AwaitAnswers(terminal, answers, keys);
    EXPECT_EQ(answers.Positions().size(), c.positions) << c.name;
    EXPECT_EQ(answers.AttributesSeen(), c.attributes) << c.name;
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_GE(terminal.Elapsed(), c.ended) << c.name;
    EXPECT_LE(terminal.Elapsed(), c.ended + 10ms) << c.name;
  }
}

}  // namespace
