#include "terminal/terminal_probe.h"

#include <algorithm>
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

void TerminalProbe::Learn(ProbeReply& reply, const std::vector<Probed>& asked) {
  const std::vector<Position>& positions = reply.answers.Positions();
  // A first character that wrapped left the cursor at the start of its row.
  if (!positions.empty()) {
    cursor_inside_a_line_ = positions[0].column > 1 && !FirstWrapped(positions);
  }
  // Each character is measured between the positions before and after it. One that stood where
  // it could not show its width is a reason to ask again, once in a run: the prompt may end at
  // the margin too. No answer, or a position missing, is not.
  bool at_margin = false;
  for (size_t i = 0; i < asked.size() && i + 1 < positions.size(); ++i) {
    const Position& before = positions[i];
    const Position& after = positions[i + 1];
    if (!FitsBeforeTheMargin(before, reply.columns)) {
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
  owed_.Add(owed, std::move(reply.answers));
  // Answers still owed to a question asked before the answer about the set may come
  // introduced as the terminal is now taken to introduce them.
  owed_.SetUtf8Introducer(decodes_utf8_);
}

bool TerminalProbe::Ask() {
  if (!to_ask_ || owed_.Count() > 0) return false;
  const std::vector<Probed> asked = NextQuestion();
  std::optional<ProbeReply> reply = AskOnce(asked);
  if (!reply) return false;
  std::string keys = std::move(reply->keys);
  // A terminal just found to decode UTF-8 is asked the glyph straight away.
  if (SetLearntAlone(asked) && to_ask_ && owed_.Count() == 0) {
    if (std::optional<ProbeReply> glyph_reply = AskOnce(NextQuestion())) {
      keys += glyph_reply->keys;
      reply->editing = glyph_reply->editing;
    }
  }
  if (AsksInput()) {
    LineEditor editor(reply->editing);
    editor.Take(keys);
    finished_ += editor.Finished();
    open_line_ += editor.Open();
    end_typed_ = end_typed_ || editor.Ended();
  }
  return true;
}

std::optional<runtime::ReadOutcome> TerminalProbe::Give(char* data, size_t capacity) {
  const auto give = [data, capacity](std::string& bytes) {
    const size_t count = bytes.copy(data, capacity);
    bytes.erase(0, count);
    return count;
  };
  if (!finished_.empty()) return runtime::ReadOutcome{give(finished_), 0, /*unseen=*/true};
  if (!open_line_.empty()) {
    return runtime::ReadOutcome{give(open_line_), 0, /*unseen=*/false, /*open_line=*/true};
  }
  if (!passed_.empty()) return runtime::ReadOutcome{give(passed_), 0};
  if (end_typed_) return runtime::ReadOutcome{0, 0};
  return std::nullopt;
}

bool TerminalProbe::Holds() const {
  return !finished_.empty() || !open_line_.empty() || !passed_.empty() || end_typed_;
}

}  // namespace terminal
