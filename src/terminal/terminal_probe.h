#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/code_page_converter.h"
#include "runtime/byte_stream.h"
#include "terminal/terminal_answers.h"
#include "terminal/terminal_rendering.h"
#include "terminal/width_probe.h"

namespace terminal {

// The width probe of one run and all it leaves behind: what it asks, the answers still owed and
// what was typed while it waited. It asks when the streams open and, the first time the glyph
// stood where it could not show its width, once more when the input is next about to wait, but
// never while an answer is owed, which the new question would take for its own. The width it
// measures goes to the sinks that show the terminal's ambiguous characters.
//
// Of a terminal whose set is not known it first asks, in a round of its own, whether it decodes
// UTF-8: "ä" between two cursor-position requests moves a UTF-8 terminal's cursor exactly one
// column, an 8-bit one's two or three. Only then do its sinks take UTF-8, and the glyph is asked;
// a terminal that answers otherwise, or not at all, keeps the set its sinks have for the run.
//
// Its answers may come introduced by C2 9B (the UTF-8 of the 8-bit introducer) where the
// terminal is taken to decode UTF-8: its locale says so, or it has answered so. Elsewhere a C2 is
// typed, the first byte of a character in the terminal's set.
class TerminalProbe {
 public:
  // `glyph` is the probe glyph in the terminal's set; `sinks` outlive the probe. `utf8`, when
  // set, is the set the sinks take once the terminal is known to decode UTF-8, whose glyph
  // `glyph` is. `decodes_utf8`: whether the terminal is taken to decode UTF-8 from the start.
  TerminalProbe(std::unique_ptr<WidthProbe> asker, std::string_view glyph,
                std::vector<RenderingSink*> sinks,
                std::shared_ptr<charset::CodePageConverter> utf8 = nullptr,
                bool decodes_utf8 = false);

  // Asks now, when the terminal is still to be asked and owes no answer; whether it asked.
  bool Ask();
  // Whether the cursor stood inside a line when the terminal last answered.
  bool CursorInsideALine() const { return cursor_inside_a_line_; }
  // Whether the terminal asked is the program's input: then what is typed during the probe and
  // the answers that come after it are the input's, given through the calls below.
  bool AsksInput() const { return asker_->AsksInput(); }

  // The input's next bytes that the probe holds: the lines typed during it (marked unseen),
  // then the line still open (in a read of its own), then the terminal's bytes it was passed,
  // less the answers owed; then the end, when one was typed. Nothing when it holds nothing.
  std::optional<runtime::ReadOutcome> Give(char* data, size_t capacity);
  bool Holds() const;
  // The terminal's bytes as they come, and the end of its input.
  void Pass(std::string_view bytes) { owed_.Take(bytes, passed_); }
  void PassEnd() { owed_.Release(passed_); }

 private:
  // Takes what the answers to one question tell, and owes those that have not come.
  void Learn(ProbeReply& reply);

  std::unique_ptr<WidthProbe> asker_;
  std::string request_;
  std::vector<RenderingSink*> sinks_;
  std::shared_ptr<charset::CodePageConverter> utf8_;
  bool set_asked_;      // whether the question is the set's, not yet the glyph's
  bool to_ask_ = true;  // until it has measured, or the glyph's place was no reason to ask again
  bool met_margin_ = false;  // whether a question met the right margin, which is asked again once
  bool cursor_inside_a_line_ = false;
  bool decodes_utf8_;  // whether C2 9B introduces its answers
  OwedAnswers owed_;
  // Typed during the probe, as canonical mode gives it: finished lines, the open one, the end.
  std::string finished_;
  std::string open_line_;
  bool end_typed_ = false;
  std::string passed_;  // the terminal's bytes since, for the input
};

}  // namespace terminal
