#include "terminal/terminal_probe.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "terminal/line_editor.h"

namespace terminal {
namespace {

// The question: the cursor saved, its position asked for before and after the glyph, then the
// device attributes, which every terminal answers last. The glyph is erased after the answers.
std::string Request(std::string_view glyph) {
  return "\x1b"
         "7"
         "\x1b[6n" +
         std::string(glyph) +
         "\x1b[6n"
         "\x1b[c";
}

// Whether the glyph went onto the next row: written where the cursor waited at the margin to
// wrap, it lands on a later row, or on the same row number at a smaller column after a scroll.
bool Wrapped(const std::vector<AnswerReader::Position>& positions) {
  if (positions.size() < 2) return false;
  const AnswerReader::Position& before = positions[0];
  const AnswerReader::Position& after = positions[1];
  return after.row > before.row || (after.row == before.row && after.column < before.column);
}

// The glyph erased where it went. The saved cursor is put back and the line erased from there,
// unless the glyph wrapped: going back would lose the wait at the margin and erase the line's
// last character, so the glyph's row is erased from its start and the cursor left there.
std::string Erase(const AnswerReader& answers) {
  const std::vector<AnswerReader::Position>& positions = answers.Positions();
  if (Wrapped(positions)) return "\x1b[" + std::to_string(positions[1].row) + ";1H\x1b[K";
  return "\x1b"
         "8"
         "\x1b[K";
}
// Two cursor positions and the device attributes.
constexpr int kAnswersAsked = 3;

// The character whose width tells whether a terminal decodes UTF-8: one column there whatever
// width it gives ambiguous characters; "Ã¤" to a terminal that shows each byte.
constexpr std::string_view kUtf8Probe = "\xC3\xA4";  // "ä"

// Whether a glyph written at `position` leaves the cursor where its width shows: its two
// columns and the one after them on the line. A terminal that tells no width passes.
bool FitsBeforeTheMargin(const AnswerReader::Position& position, int columns) {
  return columns == 0 || position.column + 2 <= columns;
}

// Whether the probe character moved the cursor exactly one column on its row.
bool MovedOne(const std::vector<AnswerReader::Position>& positions) {
  return positions[1].row == positions[0].row && positions[1].column == positions[0].column + 1;
}

}  // namespace

TerminalProbe::TerminalProbe(std::unique_ptr<WidthProbe> asker, std::string_view glyph,
                             std::vector<RenderingSink*> sinks,
                             std::shared_ptr<charset::CodePageConverter> utf8)
    : asker_(std::move(asker)),
      request_(Request(glyph)),
      sinks_(std::move(sinks)),
      utf8_(std::move(utf8)),
      set_asked_(utf8_ != nullptr) {}

void TerminalProbe::Learn(ProbeReply& reply) {
  const std::vector<AnswerReader::Position>& positions = reply.answers.Positions();
  // A glyph that wrapped left the cursor at the start of its row.
  if (!positions.empty()) cursor_inside_a_line_ = positions[0].column > 1 && !Wrapped(positions);
  // A place where the character could not show its width is a reason to ask again, once in a
  // run: the prompt may end at the margin too. No answer, or a second position missing, is not.
  const bool answered = positions.size() >= 2;
  const bool shown = answered && FitsBeforeTheMargin(positions[0], reply.columns);
  to_ask_ = answered && !shown && !met_margin_;
  met_margin_ = met_margin_ || (answered && !shown);
  if (shown && set_asked_) {
    if (MovedOne(positions)) {
      for (RenderingSink* sink : sinks_) sink->SetCharset(utf8_);
      set_asked_ = false;
      to_ask_ = true;
    }
  } else if (shown) {
    for (RenderingSink* sink : sinks_) sink->SetAmbiguousWidth(MovedColumns(positions));
  }
  const int owed = kAnswersAsked - static_cast<int>(std::min<size_t>(positions.size(), 2)) -
                   (reply.answers.AttributesSeen() ? 1 : 0);
  if (owed == 0) reply.answers.Release(reply.keys);
  owed_.Add(owed, std::move(reply.answers));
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
  const bool set_asked = set_asked_;
  const std::string request = set_asked ? Request(kUtf8Probe) : request_;
  std::optional<ProbeReply> reply = asker_->TryNow(request, Erase);
  if (!reply) return false;
  Learn(*reply);
  TakeKeys(*reply);
  // A terminal just found to decode UTF-8 is asked the glyph straight away.
  if (set_asked && !set_asked_ && owed_.Count() == 0 && !owing_) {
    if (std::optional<ProbeReply> glyph_reply = asker_->TryNow(request_, Erase)) {
      Learn(*glyph_reply);
      TakeKeys(*glyph_reply);
    }
  }
  return true;
}

bool TerminalProbe::Answered() const { return owed_.Count() == 0 || owed_.AttributesSeen(); }

void TerminalProbe::TakeOwed(std::string_view bytes, bool show) {
  if (bytes.empty()) return;
  std::string keys;
  owed_.Take(bytes, keys);
  if (!AsksInput() || !show) {
    kept_ += keys;
    return;
  }
  std::string shown;
  editor_.Take(keys, &shown);
  asker_->Show(shown);
}

bool TerminalProbe::AwaitWhileOwing() {
  AnsweringTerminal& terminal = asker_->Owing();
  // The line typed during the wait, which the terminal did not show, stands after the prompt.
  if (AsksInput() && !open_shown_) {
    asker_->Show(editor_.ShownOpen());
    open_shown_ = true;
  }
  for (;;) {
    if (terminal.SignalWaits()) {
      AwaitTheRest();
      Settle(/*show=*/false);
      return false;
    }
    std::string bytes;
    const OwedWait waited = AwaitOwed(terminal, bound_, !AsksInput(), bytes);
    TakeOwed(bytes, /*show=*/true);
    // Nothing was held when the read began: a line there now was typed after its prompt.
    fresh_line_ = AsksInput() && editor_.HasLine();
    if (Answered() || waited == OwedWait::kOver) {
      Settle(/*show=*/true);
      return false;
    }
    if (waited == OwedWait::kInput) return true;
    if (fresh_line_ || editor_.Ended()) return false;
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

void TerminalProbe::Settle(bool show) {
  // What came since the last look, before the settings change.
  std::string bytes;
  asker_->Owing().Read(std::chrono::milliseconds(0), bytes, nullptr);
  TakeOwed(bytes, show);
  owing_ = false;
  std::string keys = std::move(kept_);
  kept_.clear();
  // The input's keys go back to the terminal, where canonical mode goes on editing the line the
  // probe has shown; but not where that is known to fail, nor while the glyph is to be asked
  // again, which would take that line out of canonical mode once more: the input then reads them
  // from the probe.
  const bool returned = AsksInput() && asker_->GivesBack() && !to_ask_;
  if (AsksInput() && !returned) {
    editor_.Take(keys);
    keys.clear();
  } else if (AsksInput()) {
    keys = editor_.Untaken() + keys;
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
  if (owing_) AwaitTheRest();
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
    if (std::exchange(fresh_line_, false)) {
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
