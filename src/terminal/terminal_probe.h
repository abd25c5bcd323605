#pragma once

#include <cstddef>
#include <cstdint>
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

// The characters a probe writes to measure, in the set the terminal is shown (or learns): the
// glyph, whose width is that of every ambiguous character, and a wide character, whose width
// tells a terminal that shows every character one column wide; empty when it is not asked.
struct ProbeCharacters {
  std::string glyph;
  std::string wide;
};

// Where the locale does not tell for sure whether the terminal decodes UTF-8, the question that
// does ("ä" moves a UTF-8 terminal's cursor exactly one column, an 8-bit one's two or three) and
// the sets its sinks take by the answer. A locale that names UTF-8 is trusted until an answer
// tells otherwise, and "ä" is asked in the same question as the glyph; one that names no set
// is shown ASCII until the terminal answers that it decodes UTF-8, and "ä" is asked in a
// question of its own, for the glyph's UTF-8 holds bytes that an 8-bit terminal reads as
// controls.
struct SetQuestion {
  bool locale_names_utf8 = false;
  std::shared_ptr<charset::CodePageConverter> utf8;
  std::shared_ptr<charset::CodePageConverter> ascii;
};

// The width probe of one run and all it leaves behind: what it asks, the answers still owed and
// what was typed while it waited. It asks when the streams open and, the first time a character
// stood where it could not show its width, once more when the input is next about to wait, but
// never while an answer is owed, which the new question would take for its own. The widths it
// measures, and the set it learns, go to the sinks that show the terminal's text.
//
// A terminal found not to decode UTF-8 is shown ASCII for the run and asked nothing more. Where
// "ä" stood too near the right margin to tell, the terminal is shown ASCII until a question
// tells that it decodes UTF-8; one that does not answer keeps the set its sinks have.
//
// Its answers may come introduced by C2 9B (the UTF-8 of the 8-bit introducer) where the
// terminal is taken to decode UTF-8: its locale or the set asked for says so, or it has answered
// so. Elsewhere a C2 is typed, the first byte of a character in the terminal's set.
//
// While answers are still owed after the wait the terminal stays as the wait had it, up to the
// bound after the question: the answers that come are dropped unseen, and the keys typed are
// edited and shown as its canonical mode would (when they are the input's), or kept to be given
// back to the terminal (when they are not). Whatever the program took from the terminal and did
// not read goes back to its input at the end, for its next reader.
class TerminalProbe {
 public:
  // `sinks` outlive the probe. `set`, when given, is asked as above; the characters are then in
  // UTF-8. `decodes_utf8`: whether the terminal is taken to decode UTF-8 from the start.
  TerminalProbe(std::unique_ptr<WidthProbe> asker, ProbeCharacters characters,
                std::vector<RenderingSink*> sinks, std::optional<SetQuestion> set = std::nullopt,
                bool decodes_utf8 = false);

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
  void Pass(std::string_view bytes) {
    owed_.Take(bytes, passed_);
    if (Answered()) LearnOwed();
  }
  void PassEnd() { owed_.Release(passed_); }

  // The system's code of the first of the probe's own writes to standard output that failed,
  // for standard output to report as its own; 0 while none has.
  int32_t ScreenFailure() const { return asker_->ScreenFailure(); }

  // Whether the terminal is kept as the wait had it, for answers still owed.
  bool Owing() const { return owing_; }
  // Whether the input is not given yet: the terminal is shown UTF-8 on its locale's word, and
  // the answer that tells whether it decodes it is owed. What the dialogue draws from the input
  // would reach a terminal that shows each byte as 0x80-0x9F controls (an xterm answers 0x9A, in
  // the UTF-8 of "：", with its attributes, into the input), so the input waits for that answer,
  // up to the bound; the first prompt, written before, has gone out.
  bool DefersInput() const;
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
  // What a question asks, one character after another, each between two cursor positions.
  enum class Probed { kSet, kGlyph, kWide };

  // The characters still to measure, in the order asked: "ä" alone where the locale names no
  // set.
  std::vector<Probed> NextQuestion() const;
  std::string Request(const std::vector<Probed>& asked) const;
  // Asks one question; nothing, changing nothing, when it could not be asked.
  std::optional<ProbeReply> AskOnce(const std::vector<Probed>& asked);
  // Takes what the answers to one question tell, and owes those that have not come.
  void Learn(ProbeReply& reply, const std::vector<Probed>& asked);
  // Takes what each character tells whose position after it is among `positions` from the
  // `from`th on; whether one stood where it could not show its width.
  bool Measure(const std::vector<AnswerReader::Position>& positions,
               const std::vector<Probed>& asked, int columns, size_t from);
  // Once the answers owed have come, or the bound has passed: takes what those that came tell,
  // as if they had come in time.
  void LearnOwed();
  // Whether the question asked "ä" alone and got an answer that told.
  bool SetLearntAlone(const std::vector<Probed>& asked) const;
  // Whether the terminal decodes UTF-8, as an answer told it.
  void TellSet(bool decodes_utf8);
  // Has the sinks show what is written from now on in `set`, where they show another.
  void Show(const std::shared_ptr<charset::CodePageConverter>& set);
  // Takes the keys typed during a question's wait, and keeps the terminal while it owes.
  void TakeKeys(ProbeReply& reply);
  // The terminal's bytes that came while owing: the answers owed dropped, the keys edited (and
  // shown, when `show`) when they are the input's, else kept to be given back.
  void TakeOwed(std::string_view bytes, bool show);
  bool Answered() const;
  // Reads until nothing is owed or the bound has passed, the keys kept as they came.
  void AwaitTheRest();
  // Takes what the terminal sent since the last look, without waiting, as TakeOwed does.
  void TakeWhatCame(bool show);
  // Nothing is owed any more: what the probe holds of the terminal goes back to its input,
  // where it may (the input reads it from there again), and the terminal is let go.
  void Settle(bool show);

  std::unique_ptr<WidthProbe> asker_;
  ProbeCharacters characters_;
  std::vector<RenderingSink*> sinks_;
  std::optional<SetQuestion> set_;
  bool utf8_shown_ = false;   // whether the sinks show UTF-8, where the set is asked
  bool set_to_ask_ = false;   // until an answer tells whether the terminal decodes UTF-8
  bool glyph_to_ask_ = true;  // until its width is measured
  bool wide_to_ask_ = false;  // until the wide character's is, where it is asked
  bool to_ask_ = true;  // until all is measured, or a character's place was no reason to ask again
  bool met_margin_ = false;  // whether a question met the right margin, which is asked again once
  bool cursor_inside_a_line_ = false;
  bool decodes_utf8_;  // whether C2 9B introduces its answers
  OwedAnswers owed_;
  // The question that owes answers, the terminal's width then, and how many positions came in
  // time; nothing asked once what came is learnt.
  std::vector<Probed> owed_question_;
  int owed_columns_ = 0;
  size_t positions_in_time_ = 0;
  // Typed during the probe, as canonical mode gives it: finished lines, the open one, the end.
  LineEditor editor_;
  bool open_shown_ = false;  // whether the open line stands on the screen, shown by the probe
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
