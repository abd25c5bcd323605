#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/line_editor.h"
#include "terminal/terminal_answers.h"

// Asking a terminal how many columns it gives East Asian ambiguous characters, one question at
// a time. Each platform has its own file; a Windows console is measured on the first such
// character written instead. What the answers mean, and what is owed, is the TerminalProbe's.
namespace terminal {

// What one question got back while the program waited for the answers.
struct ProbeReply {
  AnswerReader answers;  // the answers read, and the start of one that had not ended
  std::string keys;      // every other byte, as it came: keys typed meanwhile, not edited yet
  EditingKeys editing;   // the keys the terminal's canonical mode edits a line with
  int columns = 0;       // the terminal's width; 0 when it tells none
};

// What is written once the answers have come or the time is up, by what they tell: the probe
// character erased where it went.
using AfterAnswers = std::function<std::string(const AnswerReader& answers)>;

// The terminal that standard output shows, with a way to read its answers.
class WidthProbe {
 public:
  virtual ~WidthProbe() = default;
  // Writes `request`, reads until its last answer comes or the time is up, with `answers` (a
  // reader that has read nothing, by the rule for C2 9B the terminal is taken to follow), and
  // writes what `after` gives for the answers, all before a signal held meanwhile acts.
  // Nothing, changing nothing, while something typed waits to be read there (a whole line or an
  // end of file; in a run that does not read the terminal, any key) or the program is not in
  // the terminal's foreground: the next try may ask.
  virtual std::optional<ProbeReply> TryNow(std::string_view request, AnswerReader answers,
                                           const AfterAnswers& after) = 0;
  // Whether the terminal asked is the program's standard input.
  virtual bool AsksInput() const = 0;
};

// The terminal standard output shows, to be asked; null when it cannot be asked (it cannot
// answer, or there is no way to read its answers). `reads_input` tells whether the program reads
// standard input.
std::unique_ptr<WidthProbe> OpenWidthProbe(bool reads_input);

}  // namespace terminal
