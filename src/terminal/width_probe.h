#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/answer_wait.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_answers.h"

// Asking a terminal how many columns it gives East Asian ambiguous characters, one question at
// a time. Each platform has its own file; a Windows console is measured on the first such
// character written instead. What the answers mean, and what is owed, is the TerminalProbe's.
namespace terminal {

// What one question got back while the program waited for the answers.
struct ProbeReply {
  AnswerReader answers;  // the answers read, and the start of one that had not ended
  // Every other byte, as it came: keys typed meanwhile, not edited yet. In a run that does not
  // read the terminal they are given back to it, unless it is kept.
  std::string keys;
  EditingKeys editing;  // how the terminal's canonical mode edits a line and shows the keys
  int columns = 0;      // the terminal's width; 0 when it tells none
  // The last answer had not come by the deadline, in a run that reads its input: the terminal
  // is kept as the wait had it, with every signal held, until GiveBack.
  bool owing = false;
  AnsweringTerminal::Clock::time_point asked_at{};  // when the question went out
};

// What is written once the answers have come or the time is up, by what they tell: the probe
// character erased where it went.
using AfterAnswers = std::function<std::string(const AnswerReader& answers)>;

// The terminal that standard output shows, with a way to read its answers.
class WidthProbe {
 public:
  virtual ~WidthProbe() = default;
  // Writes `request`, reads until its last answer comes or the time is up (a second; in a run
  // that reads no input, the bound), with `answers` (a reader that has read nothing, by the
  // rule for C2 9B the terminal is taken to follow), and writes what `after` gives for the
  // answers, all before a signal held meanwhile acts. The keys typed meanwhile in a run that
  // does not read the terminal are given back to it before its echo is back on. Nothing,
  // changing nothing, while something typed waits to be read there (a whole line or an end of
  // file; in a run that does not read the terminal, any key) or the program is not in the
  // terminal's foreground: the next try may ask.
  virtual std::optional<ProbeReply> TryNow(std::string_view request, AnswerReader answers,
                                           const AfterAnswers& after) = 0;
  // Whether the terminal asked is the program's standard input.
  virtual bool AsksInput() const = 0;
  // Whether keys can be given back to the terminal's input, as far as is known before trying:
  // not on a system without a way to, one that refuses it (Linux's dev.tty.legacy_tiocsti at 0
  // without CAP_SYS_ADMIN), or a terminal other than the one that controls the session.
  virtual bool GivesBack() const = 0;
  // The terminal as the reading for the answers owed sees it, while it is kept.
  virtual AnsweringTerminal& Owing() = 0;
  // Shows on the terminal what its echo would have shown of keys typed.
  virtual void Show(std::string_view shown) = 0;
  // The system's code of the first of its writes to standard output (a question, an erase, keys
  // shown) that failed; 0 while none has.
  virtual int32_t ScreenFailure() const = 0;
  // Gives `keys` back to the terminal's input with its echo off, so that its next reader gets
  // them as typed and shows them itself; then, when the terminal is kept, puts its settings back
  // and lets the held signals act. Returns how many of the keys went back.
  virtual size_t GiveBack(std::string_view keys) = 0;
};

// Whether the terminal standard output shows can be asked: TERM names one, and not "dumb". Never
// on Windows, whose console is measured on its cursor instead.
bool TerminalAnswers();

// How the terminal standard output shows is asked: through standard input, where that is the
// same terminal, or through the terminal that controls the session, which standard output is.
enum class ProbeRoute { kInput, kControllingTerminal };

// The terminal standard output shows, asked by `route`; null when it cannot be (no way to read
// its answers, or the controlling terminal cannot be opened). `reads_input` tells whether the
// program reads standard input, `gives_back` whether keys can be given back to the terminal
// (GivesKeysBack).
std::unique_ptr<WidthProbe> OpenWidthProbe(ProbeRoute route, bool reads_input, bool gives_back);

}  // namespace terminal
