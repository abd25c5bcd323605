#include "terminal/terminal_probe.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "terminal/line_editor.h"

namespace terminal {
namespace {

using Position = AnswerReader::Position;

// Whether the cursor went onto another row between two answers: a character written where the
// cursor waited at the margin to wrap, or one too wide for the columns left, lands on the next
// row, or on the same row number at a smaller column after a scroll.
bool WrappedBetween(const Position& before, const Position& after) {
  return after.row > before.row || (after.row == before.row && after.column < before.column);
}

// Whether the first character went onto the next row, the cursor having waited at the margin
// after a line that fills the width.
bool FirstWrapped(const std::vector<Position>& positions) {
  return positions.size() >= 2 && WrappedBetween(positions[0], positions[1]);
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The characters erased where they went. The saved cursor is put back and the line erased from
// there, unless one wrapped: then each row they wrapped onto is erased from its start, counted
// back from where the last one went, for a scroll moved the rows; and the cursor goes back where
// the first one was written, the line erased from there, unless it was the first that wrapped:
// going back would lose the wait at the margin and erase the line's last character, so the
// cursor is left at the start of the row it wrapped onto.
std::string Erase(const AnswerReader& answers) {
  constexpr std::string_view kEraseLine = "\x1b[K";
  const std::vector<Position>& positions = answers.Positions();
  int wraps = 0;
  for (size_t i = 1; i < positions.size(); ++i) {
    if (WrappedBetween(positions[i - 1], positions[i])) ++wraps;
  }
  if (wraps == 0) {
    return "\x1b"
           "8" +
           std::string(kEraseLine);
  }
  const int first_row = positions.back().row - wraps;
  std::string erase;
  for (int row = positions.back().row; row > first_row && row >= 1; --row) {
    erase += CursorTo(row, 1);
    erase += kEraseLine;
  }
  if (!FirstWrapped(positions) && first_row >= 1) {
    erase += CursorTo(first_row, positions[0].column);
    erase += kEraseLine;
  }
  return erase;
}

// The character whose width tells whether a terminal decodes UTF-8: one column there whatever
// width it gives ambiguous characters; "Ã¤" to a terminal that shows each byte. Neither byte is
// a control to an 8-bit terminal.
constexpr std::string_view kUtf8Probe = "\xC3\xA4";  // "ä"

// Whether a character written at `position` leaves the cursor where its width shows: its two
// columns and the one after them on the line. A terminal that tells no width passes.
bool FitsBeforeTheMargin(const Position& position, int columns) {
  return columns == 0 || position.column <= columns - 2;
}

// Whether a character moved the cursor exactly one column on its row.
bool MovedOne(const Position& before, const Position& after) {
  return after.row == before.row && after.column - before.column == 1;
}

}  // namespace

TerminalProbe::TerminalProbe(std::unique_ptr<WidthProbe> asker, ProbeCharacters characters,
                             std::vector<RenderingSink*> sinks, std::optional<SetQuestion> set,
                             bool decodes_utf8)
    : asker_(std::move(asker)),
      characters_(std::move(characters)),
      sinks_(std::move(sinks)),
      set_(std::move(set)),
      utf8_shown_(set_ && set_->locale_names_utf8),
      set_to_ask_(set_.has_value()),
      wide_to_ask_(!characters_.wide.empty()),
      decodes_utf8_(decodes_utf8 || (set_ && set_->locale_names_utf8)) {}

std::vector<TerminalProbe::Probed> TerminalProbe::NextQuestion() const {
  std::vector<Probed> asked;
  if (set_to_ask_) {
    asked.push_back(Probed::kSet);
    if (!set_->locale_names_utf8) return asked;
  }
  if (glyph_to_ask_) asked.push_back(Probed::kGlyph);
  if (wide_to_ask_) asked.push_back(Probed::kWide);
  return asked;
}

// The question: the cursor saved, its position asked for before the first character and after
// each, then the device attributes, which every terminal answers last. The characters are
// erased after the answers.
std::string TerminalProbe::Request(const std::vector<Probed>& asked) const {
  std::string request =
      "\x1b"
      "7"
      "\x1b[6n";
  for (const Probed probed : asked) {
    switch (probed) {
      case Probed::kSet:
        request += kUtf8Probe;
        break;
      case Probed::kGlyph:
        request += characters_.glyph;
        break;
      case Probed::kWide:
        request += characters_.wide;
        break;
    }
    request += "\x1b[6n";
  }
  return request + "\x1b[c";
}

std::optional<ProbeReply> TerminalProbe::AskOnce(const std::vector<Probed>& asked) {
  std::optional<ProbeReply> reply =
      asker_->TryNow(Request(asked), AnswerReader(decodes_utf8_), Erase);
  if (reply) Learn(*reply, asked);
  return reply;
}

bool TerminalProbe::SetLearntAlone(const std::vector<Probed>& asked) const {
  return asked.front() == Probed::kSet && !set_->locale_names_utf8 && !set_to_ask_;
}

void TerminalProbe::Show(const std::shared_ptr<charset::CodePageConverter>& set) {
  const bool utf8 = set == set_->utf8;
  if (set == nullptr || utf8 == utf8_shown_) return;
  for (RenderingSink* sink : sinks_) sink->SetCharset(set);
  utf8_shown_ = utf8;
}

void TerminalProbe::TellSet(bool decodes_utf8) {
  set_to_ask_ = false;
  decodes_utf8_ = decodes_utf8;
  if (decodes_utf8) {
    Show(set_->utf8);
    return;
  }
  // Nothing more is asked: the glyph's UTF-8 would be controls to it.
  Show(set_->ascii);
  glyph_to_ask_ = false;
  wide_to_ask_ = false;
}

bool TerminalProbe::Measure(const std::vector<Position>& positions,
                            const std::vector<Probed>& asked, int columns, size_t from) {
  // Each character is measured between the positions before and after it. One that stood where
  // it could not show its width is a reason to ask again, once in a run: the prompt may end at
  // the margin too. No answer, or a position missing, is not.
  bool at_margin = false;
  for (size_t i = from == 0 ? 0 : from - 1; i < asked.size() && i + 1 < positions.size(); ++i) {
    const Position& before = positions[i];
    const Position& after = positions[i + 1];
    if (!FitsBeforeTheMargin(before, columns)) {
      at_margin = true;
      // Until an answer tells, the terminal may read the UTF-8 of what is shown as controls.
      if (asked[i] == Probed::kSet) Show(set_->ascii);
      continue;
    }
    if (asked[i] == Probed::kSet) {
      TellSet(MovedOne(before, after));
    } else if (asked[i] == Probed::kGlyph) {
      glyph_to_ask_ = false;
      for (RenderingSink* sink : sinks_) sink->SetAmbiguousWidth(MovedColumns({before, after}));
    } else {
      wide_to_ask_ = false;
      for (RenderingSink* sink : sinks_) sink->SetWideWidth(MovedOne(before, after) ? 1 : 2);
    }
  }
  return at_margin;
}

void TerminalProbe::Learn(ProbeReply& reply, const std::vector<Probed>& asked) {
  const std::vector<Position>& positions = reply.answers.Positions();
  // A first character that wrapped left the cursor at the start of its row.
  if (!positions.empty()) {
    cursor_inside_a_line_ = positions[0].column > 1 && !FirstWrapped(positions);
  }
  const bool at_margin = Measure(positions, asked, reply.columns, 0);
  const bool more = set_to_ask_ || glyph_to_ask_ || wide_to_ask_;
  to_ask_ = more && at_margin && !met_margin_;
  met_margin_ = met_margin_ || at_margin;
  // A terminal just found to decode UTF-8, in a question of its own, is asked the rest.
  if (SetLearntAlone(asked)) to_ask_ = more;
  // A position before each character and after the last, and the device attributes.
  const size_t positions_asked = asked.size() + 1;
  const int owed = static_cast<int>(positions_asked - std::min(positions.size(), positions_asked)) +
                   (reply.answers.AttributesSeen() ? 0 : 1);
  if (owed == 0) reply.answers.Release(reply.keys);
  if (owed > 0) {
    owed_question_ = asked;
    owed_columns_ = reply.columns;
    positions_in_time_ = positions.size();
  }
  owed_.Add(owed, std::move(reply.answers));
  // Answers still owed to a question asked before the answer about the set may come
  // introduced as the terminal is now taken to introduce them.
  owed_.SetUtf8Introducer(decodes_utf8_);
}

void TerminalProbe::LearnOwed() {
  if (owed_question_.empty()) return;
  const std::vector<Probed> asked = std::move(owed_question_);
  owed_question_.clear();
  const bool at_margin = Measure(owed_.Positions(), asked, owed_columns_, positions_in_time_);
  const bool more = set_to_ask_ || glyph_to_ask_ || wide_to_ask_;
  to_ask_ = more && (to_ask_ || (at_margin && !met_margin_) || SetLearntAlone(asked));
  met_margin_ = met_margin_ || at_margin;
  owed_.SetUtf8Introducer(decodes_utf8_);
}

void TerminalProbe::TakeKeys(ProbeReply& reply) {
  if (AsksInput()) {
    editor_.SetKeys(reply.editing);
    editor_.Take(reply.keys);
    open_shown_ = false;
  } else {
    // Kept while the terminal owes answers; else the asker gave them back.
    kept_ += reply.keys;
  }
  if (reply.owing) {
    owing_ = true;
    bound_ = reply.asked_at + kAnswerBound;
  }
}

bool TerminalProbe::Ask() {
  if (!to_ask_ || owed_.Count() > 0 || owing_) return false;
  if (!AsksInput() && !asker_->GivesBack()) return false;
  const std::vector<Probed> asked = NextQuestion();
  std::optional<ProbeReply> reply = AskOnce(asked);
  if (!reply) return false;
  TakeKeys(*reply);
  // A terminal just found to decode UTF-8 is asked the glyph straight away.
  if (SetLearntAlone(asked) && to_ask_ && owed_.Count() == 0 && !owing_) {
    if (std::optional<ProbeReply> glyph_reply = AskOnce(NextQuestion())) {
      TakeKeys(*glyph_reply);
    }
  }
  return true;
}

bool TerminalProbe::Answered() const { return owed_.Count() == 0 || owed_.AttributesSeen(); }

bool TerminalProbe::DefersInput() const {
  return owing_ && utf8_shown_ && set_to_ask_ &&
         std::ranges::find(owed_question_, Probed::kSet) != owed_question_.end();
}

void TerminalProbe::TakeOwed(std::string_view bytes, bool show) {
  if (bytes.empty()) return;
  std::string keys;
  owed_.Take(bytes, keys);
  if (Answered()) LearnOwed();
  if (!AsksInput() || !show) {
    kept_ += keys;
    return;
  }
  std::string shown;
  editor_.TakeShowingUpToALine(keys, shown);
  // The open line after a line that waits is all unseen.
  if (editor_.HasLine()) open_shown_ = false;
  asker_->Show(shown);
}

bool TerminalProbe::AwaitWhileOwing() {
  AnsweringTerminal& terminal = asker_->Owing();
  // The line typed during the wait, which the terminal did not show, stands after the prompt,
  // unless lines typed before it wait to be read (when the input is deferred).
  if (AsksInput() && !open_shown_ && !editor_.HasLine()) {
    asker_->Show(editor_.ShownOpen());
    open_shown_ = true;
  }
  for (;;) {
    if (terminal.SignalWaits()) {
      AwaitTheRest();
      Settle(/*show=*/false);
      return false;
    }
    const bool defers = DefersInput();
    OwedWait waited = OwedWait::kRead;
    if (!Answered()) {
      std::string bytes;
      waited = AwaitOwed(terminal, bound_, !AsksInput() && !defers, bytes);
      TakeOwed(bytes, /*show=*/true);
    }
    if (Answered() || waited == OwedWait::kOver) {
      // Lines that wait are read first, from the probe; the terminal is let go once none does.
      if (editor_.HasLine()) {
        LearnOwed();
        return false;
      }
      Settle(/*show=*/true);
      return false;
    }
    if (waited == OwedWait::kInput) return true;
    if (!defers && (editor_.HasLine() || editor_.Ended())) return false;
  }
}

void TerminalProbe::AwaitTheRest() {
  AnsweringTerminal& terminal = asker_->Owing();
  while (!Answered()) {
    std::string bytes;
    const OwedWait waited = AwaitOwed(terminal, bound_, /*watch_input=*/false, bytes);
    TakeOwed(bytes, /*show=*/false);
    if (waited == OwedWait::kOver) break;
  }
}

void TerminalProbe::TakeWhatCame(bool show) {
  std::string bytes;
  asker_->Owing().Read(std::chrono::milliseconds(0), bytes, nullptr);
  TakeOwed(bytes, show);
}

void TerminalProbe::Settle(bool show) {
  // Before the settings change.
  TakeWhatCame(show);
  owing_ = false;
  LearnOwed();
  std::string keys = std::move(kept_);
  kept_.clear();
  // The input's keys go back to the terminal, where canonical mode goes on editing the line the
  // probe has shown; but not where that is known to fail, nor where the glyph will be asked
  // again, which would take that line out of canonical mode once more: the input then reads them
  // from the probe. Nothing is asked while an answer is still owed past the bound.
  // Lines that wait to be read (a signal came while the input waited for an answer) are the
  // dialogue's, which would have read them by now: they stay with the probe, and the line after
  // them too; only the keys that came after the signal go back.
  const bool asks_again = to_ask_ && owed_.Count() == 0;
  const bool lines_wait = editor_.HasLine();
  const bool returned = AsksInput() && asker_->GivesBack() && !asks_again && !lines_wait;
  if (returned) {
    keys = editor_.Untaken() + keys;
  } else if (AsksInput() && !(lines_wait && asker_->GivesBack())) {
    editor_.Take(keys);
    keys.clear();
  }
  const size_t given = asker_->GiveBack(keys);
  // Where none went back, the input takes them from the probe.
  if (returned && given > 0) editor_.Clear();
}

void TerminalProbe::LetHeldSignalAct() {
  if (!owing_ || !asker_->Owing().SignalWaits()) return;
  AwaitTheRest();
  Settle(/*show=*/false);
}

void TerminalProbe::End(std::string_view unread) {
  if (owing_) {
    AwaitTheRest();
    // Typed after all the probe holds.
    TakeWhatCame(/*show=*/false);
  }
  std::string keys;
  if (AsksInput()) {
    // In the order in which they were typed.
    keys = std::string(unread) + giving_ + editor_.Untaken() + passed_;
    // What is held as the start of an answer was typed, once none is owed.
    if (owed_.Count() <= 0) owed_.Release(keys);
  }
  keys += kept_;
  if (owing_ || !keys.empty()) asker_->GiveBack(keys);
  owing_ = false;
  editor_.Clear();
  giving_.clear();
  passed_.clear();
  kept_.clear();
}

std::optional<runtime::ReadOutcome> TerminalProbe::Give(char* data, size_t capacity) {
  // In place, so that reading on and on takes no more memory.
  const auto give = [data, capacity](std::string& bytes, runtime::ReadOutcome as) {
    as.count = bytes.copy(data, capacity);
    bytes.erase(0, as.count);
    return as;
  };
  const auto give_line = [this, &give](const std::string& line, runtime::ReadOutcome as) {
    giving_ = line;
    giving_as_ = as;
    return give(giving_, as);
  };
  if (!giving_.empty()) return give(giving_, giving_as_);
  if (editor_.HasLine()) {
    runtime::ReadOutcome as{0, 0};
    if (editor_.FirstShown()) {
      as.shown = true;
    } else {
      as.unseen = true;
    }
    const runtime::ReadOutcome given = give_line(editor_.FirstLine(), as);
    editor_.TakeLine();
    return given;
  }
  if (editor_.Ended()) {
    editor_.TakeEnd();
    return runtime::ReadOutcome{0, 0};
  }
  // The line still open once nothing is owed: one the probe showed stands where the cursor is;
  // one typed during the wait, which nobody saw, is written after the prompt.
  if (!owing_ && !editor_.Open().empty()) {
    runtime::ReadOutcome as{0, 0};
    if (open_shown_) {
      as.shown = true;
    } else {
      as.open_line = true;
    }
    const runtime::ReadOutcome given = give_line(editor_.Open(), as);
    editor_.TakeOpen();
    return given;
  }
  if (!passed_.empty()) return give(passed_, runtime::ReadOutcome{0, 0});
  return std::nullopt;
}

bool TerminalProbe::Holds() const {
  return !giving_.empty() || editor_.HasLine() || editor_.Ended() ||
         (!owing_ && !editor_.Open().empty()) || !passed_.empty();
}

}  // namespace terminal
