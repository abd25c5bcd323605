#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/code_page_converter.h"
#include "runtime/byte_stream.h"
#include "terminal/answer_wait.h"
#include "terminal/line_editor.h"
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
// While answers are still owed after the wait the terminal stays as the wait had it, up to the
// bound after the question: the answers that come are dropped unseen, and the keys typed are
// edited and shown as its canonical mode would (when they are the input's), or kept to be given
// back to the terminal (when they are not). Whatever the program took from the terminal and did
// not read goes back to its input at the end, for its next reader.
class TerminalProbe {
 public:
  // `glyph` is the probe glyph in the terminal's set; `sinks` outlive the probe. `utf8`, when
  // set, is the set the sinks take once the terminal is known to decode UTF-8, whose glyph
  // `glyph` is.
  TerminalProbe(std::unique_ptr<WidthProbe> asker, std::string_view glyph,
                std::vector<RenderingSink*> sinks,
                std::shared_ptr<charset::CodePageConverter> utf8 = nullptr);

  // Asks now, when the terminal is still to be asked and owes no answer; whether it asked. A run
  // that does not read the terminal, whose keys typed during the wait go back to it, does not
  // ask where they cannot.
  bool Ask();
  // Whether the cursor stood inside a line when the terminal last answered.
  bool CursorInsideALine() const { return cursor_inside_a_line_; }
  // Whether the terminal asked is the program's input: then what is typed during the probe and
  // the answers that come after it are the input's, given through the calls below.
  bool AsksInput() const { return asker_->AsksInput(); }

  // The input's next bytes that the probe holds, a line a read: the lines typed during a wait
  // (marked unseen, as is a line shown before the read under way); one finished while it read
  // (shown already); the line still open once nothing is owed (in a read of its own); the end,
  // when one was typed; then the terminal's bytes it was passed, less the answers owed. Nothing
  // when it holds nothing.
  std::optional<runtime::ReadOutcome> Give(char* data, size_t capacity);
  bool Holds() const;
  // The terminal's bytes as they come, and the end of its input.
  void Pass(std::string_view bytes) { owed_.Take(bytes, passed_); }
  void PassEnd() { owed_.Release(passed_); }

  // Whether the terminal is kept as the wait had it, for answers still owed.
  bool Owing() const { return owing_; }
  // While owing, for a read of the input with nothing held: reads the terminal until a line or
  // the end is there to give, nothing is owed any more, or the program's input elsewhere has
  // something to be read (then true).
  bool AwaitWhileOwing();
  // Before a write: a signal that came while owing acts, once the answers owed have come or the
  // bound has passed and the settings are back.
  void LetHeldSignalAct();
  // At the end of the run: waits for the answers still owed, up to the bound, and gives back to
  // the terminal all it took and the program did not read: `unread`, which the input read from
  // it and did not take, then what the probe holds.
  void End(std::string_view unread);

 private:
  // Takes what the answers to one question tell, and owes those that have not come.
  void Learn(ProbeReply& reply);
  // Takes the keys typed during a question's wait, and keeps the terminal while it owes.
  void TakeKeys(ProbeReply& reply);
  // The terminal's bytes that came while owing: the answers owed dropped, the keys edited (and
  // shown, when `show`) when they are the input's, else kept to be given back.
  void TakeOwed(std::string_view bytes, bool show);
  bool Answered() const;
  // Reads until nothing is owed or the bound has passed, the keys kept as they came.
  void AwaitTheRest();
  // Nothing is owed any more: what the probe holds of the terminal goes back to its input,
  // where it may (the input reads it from there again), and the terminal is let go.
  void Settle(bool show);

  std::unique_ptr<WidthProbe> asker_;
  std::string request_;
  std::vector<RenderingSink*> sinks_;
  std::shared_ptr<charset::CodePageConverter> utf8_;
  bool set_asked_;      // whether the question is the set's, not yet the glyph's
  bool to_ask_ = true;  // until it has measured, or the glyph's place was no reason to ask again
  bool met_margin_ = false;  // whether a question met the right margin, which is asked again once
  bool cursor_inside_a_line_ = false;
  OwedAnswers owed_;
  // Typed during the probe, as canonical mode gives it: finished lines, the open one, the end.
  LineEditor editor_;
  bool open_shown_ = false;  // whether the open line stands on the screen, shown by the probe
  bool fresh_line_ = false;  // whether the first line was finished in the read under way
  std::string giving_;       // the rest of a line given in part
  runtime::ReadOutcome giving_as_{0, 0};
  std::string passed_;  // the terminal's bytes since, for the input
  // Keys to give back that are not the input's: typed in a run whose input is elsewhere, or
  // while the end waits.
  std::string kept_;
  bool owing_ = false;
  AnsweringTerminal::Clock::time_point bound_{};  // until when the answers owed are waited for
};

}  // namespace terminal
