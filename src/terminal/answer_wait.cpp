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

}  // namespace

void AwaitAnswers(AnsweringTerminal& terminal, AnswerReader& answers, std::string& keys) {
  const auto start = terminal.Now();
  auto last_byte = start;
  bool signalled = false;
  while (!answers.AttributesSeen()) {
    // A signal that is to act waits for the answers too, but not past the deadline.
    signalled = signalled || terminal.SignalWaits();
    const auto now = terminal.Now();
    auto end = start + kDeadline;
    if (answers.Holding() && !signalled) {
      end = std::max(end, std::min(last_byte + kAnswerGap, start + kLongestWait));
    }
    if (now >= end) break;
    const auto left = std::chrono::duration_cast<milliseconds>(end - now) + milliseconds(1);
    std::string bytes;
    if (!terminal.Read(std::min(left, kSignalCheck), bytes)) break;
    if (bytes.empty()) continue;
    last_byte = terminal.Now();
    answers.Take(bytes, keys);
  }
}

}  // namespace terminal
