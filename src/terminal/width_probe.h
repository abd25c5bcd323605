#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_answers.h"

// Asking a terminal how many columns it gives East Asian ambiguous characters. Each platform
// has its own file; a Windows console is measured on the first such character written instead.
namespace terminal {

struct ProbeOutcome {
  std::optional<int> ambiguous_width;  // as measured; nothing when the positions did not come
  // The glyph stood where it could not show its width (at the right margin): the next chance
  // may measure it.
  bool ask_again = false;
  std::optional<int> start_column;  // where the cursor stood when it was asked, from 1
  // What was typed on that terminal while it was asked, as canonical mode would give it: lines
  // finished, the line still being typed, and whether an end of file at a line start came.
  std::string finished;
  std::string open_line;
  bool ended = false;
  int owed_answers = 0;  // of the answers asked for, those that had not come
  AnswerReader answers;  // the reader's state, which may hold the start of a late one
};

// The terminal that standard output shows, to be asked once.
class WidthProbe {
 public:
  virtual ~WidthProbe() = default;
  // Asks now: writes the glyph between two cursor-position requests, erased again, and reads
  // the answers. Nothing, changing nothing, while something typed waits to be read there (a
  // whole line or an end of file; in a run that does not read the terminal, any key) or the
  // program is not in the terminal's foreground: the next try may ask.
  virtual std::optional<ProbeOutcome> TryNow() = 0;
  // Whether the terminal asked is the program's standard input.
  virtual bool AsksInput() const = 0;
};

// The probe of the terminal standard output shows, with `glyph` in its set; null when that
// terminal cannot be asked (it cannot answer, or there is no way to read its answers).
// `reads_input` tells whether the program reads standard input.
std::unique_ptr<WidthProbe> OpenWidthProbe(std::string_view glyph, bool reads_input);

}  // namespace terminal
