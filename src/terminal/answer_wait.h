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
  // time ran out); false when the terminal can be read no more.
  virtual bool Read(std::chrono::milliseconds timeout, std::string& bytes) = 0;
  // Whether a signal came that is to act.
  virtual bool SignalWaits() = 0;
};

// Reads the answers to a question just sent, and the keys typed meanwhile, until the device
// attributes come (the last answer), the terminal can be read no more or the time is up: a
// second when no answer has begun; while one has, up to 200 ms after its last byte and two
// seconds in all. A signal waiting does not end it, so that no answer owed is left for whoever
// reads next, but it ends at the second, not later.
void AwaitAnswers(AnsweringTerminal& terminal, AnswerReader& answers, std::string& keys);

}  // namespace terminal
