#include "terminal/answer_wait.h"

#include <algorithm>

namespace terminal {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kDeadline{1000};
constexpr milliseconds kAnswerGap{200};
constexpr milliseconds kLongestWait{2000};
// How often a signal is looked for while the answers are awaited.
constexpr milliseconds kSignalCheck{10};

// The time left until `end`, rounded up so that a wait never spins on nothing left.
milliseconds Left(AnsweringTerminal::Clock::time_point end,
                  AnsweringTerminal::Clock::time_point now) {
  return std::chrono::duration_cast<milliseconds>(end - now) + milliseconds(1);
}

}  // namespace

bool AwaitAnswers(AnsweringTerminal& terminal, AnswerReader& answers, std::string& keys,
                  bool to_the_bound) {
  const auto start = terminal.Now();
  auto last_byte = start;
  bool signalled = false;
  while (!answers.AttributesSeen()) {
    // A signal that is to act waits for the answers too, up to the bound.
    signalled = signalled || terminal.SignalWaits();
    const auto now = terminal.Now();
    auto end = start + kDeadline;
    if (to_the_bound || signalled) {
      end = start + kAnswerBound;
    } else if (answers.Holding()) {
      end = std::max(end, std::min(last_byte + kAnswerGap, start + kLongestWait));
    }
    if (now >= end) break;
    std::string bytes;
    if (!terminal.Read(std::min(Left(end, now), kSignalCheck), bytes, nullptr)) return false;
    if (bytes.empty()) continue;
    last_byte = terminal.Now();
    answers.Take(bytes, keys);
  }
  return true;
}

OwedWait AwaitOwed(AnsweringTerminal& terminal, AnsweringTerminal::Clock::time_point bound,
                   bool watch_input, std::string& bytes) {
  const auto now = terminal.Now();
  if (now >= bound) return OwedWait::kOver;
  bool input_waits = false;
  if (!terminal.Read(std::min(Left(bound, now), kSignalCheck), bytes,
                     watch_input ? &input_waits : nullptr)) {
    return OwedWait::kOver;
  }
  return input_waits ? OwedWait::kInput : OwedWait::kRead;
}

}  // namespace terminal
