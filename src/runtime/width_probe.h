#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/terminal_answers.h"

// Asking a terminal how many columns it gives East Asian ambiguous characters. Each platform
// has its own file; a Windows console is measured on the first such character written instead.
namespace runtime::terminal {

struct ProbeOutcome {
  int ambiguous_width = 1;
  bool probed_input = false;  // standard input is the terminal that was asked
  std::string typed;          // bytes typed there while the probe waited
  bool all_answered = true;   // whether the last answer came in time
  AnswerReader answers;       // its state, for answers that come late
};

// Writes `glyph` (in the terminal's set) between two cursor-position requests to the terminal
// standard output shows, erased again, and reads the answers. Nothing when that terminal cannot
// be asked, or should not be: it cannot answer, the program is not in its foreground, or a run
// that does not read it would take what waits there.
std::optional<ProbeOutcome> ProbeAmbiguousWidth(std::string_view glyph, bool reads_input);

}  // namespace runtime::terminal
