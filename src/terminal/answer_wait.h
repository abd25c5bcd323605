#pragma once

#include <chrono>
#include <string>

#include "terminal/terminal_answers.h"

namespace terminal {

// The terminal as the wait for the answers to a question sees it: a clock, its bytes as they
// come, and the signals that are to act once it ends. The platform's probe reads a real terminal.
class AnsweringTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~AnsweringTerminal() = default;
  virtual Clock::time_point Now() = 0;
  // Waits at most `timeout` for bytes and appends those that came to `bytes` (none when the
  // time ran out); false when the terminal can be read no more. With `input_waits` the wait also
  // ends when the program's standard input, read elsewhere than this terminal, has something to
  // be read, which it then sets.
  virtual bool Read(std::chrono::milliseconds timeout, std::string& bytes, bool* input_waits) = 0;
  // Whether a signal came that is to act.
  virtual bool SignalWaits() = 0;
};

// How long after its question an answer is still waited for, so that it neither shows on the
// screen nor is left for the next reader of the terminal. A slow link or a terminal still busy
// drawing what came before (`cat bigfile; bracket`) answers a second or more late, 1.3 s being
// common; three times the first deadline leaves room for that and a long round trip, while it is
// also what a terminal that never answers costs a run that reads no input, as a pseudo-terminal
// nobody answers (`docker run -t` in a CI job) is: as little as covers slow terminals.
inline constexpr std::chrono::milliseconds kAnswerBound{3000};

// Reads the answers to a question just sent, and the keys typed meanwhile, until the device
// attributes come (the last answer), the terminal can be read no more or the time is up: a
// second when no answer has begun; while one has, up to 200 ms after its last byte and two
// seconds in all. With `to_the_bound` (a run that keeps nothing of the terminal after the wait)
// it waits for all of them up to the bound. A signal waiting does not end it, so that no answer
// owed is left for whoever reads next: it waits up to the bound too. False when the terminal
// can be read no more.
bool AwaitAnswers(AnsweringTerminal& terminal, AnswerReader& answers, std::string& keys,
                  bool to_the_bound);

// What ended one wait of the reading while answers are owed.
enum class OwedWait {
  kRead,   // the terminal's bytes that came, if any, are read
  kInput,  // the program's input elsewhere has something to be read
  kOver,   // the bound has passed, or the terminal can be read no more
};

// Waits for the terminal's bytes while answers are owed, until `bound` at the most and no
// longer than the check of signals takes; appends those that came to `bytes`. With
// `watch_input` it also ends when the program's input elsewhere has something to be read.
OwedWait AwaitOwed(AnsweringTerminal& terminal, AnsweringTerminal::Clock::time_point bound,
                   bool watch_input, std::string& bytes);

}  // namespace terminal
