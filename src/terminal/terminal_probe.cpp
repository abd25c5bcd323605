#include "terminal/terminal_probe.h"

#include <algorithm>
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
  return columns == 0 || position.column <= columns - 2;
}

// Whether the probe character moved the cursor exactly one column on its row.
bool MovedOne(const std::vector<AnswerReader::Position>& positions) {
  return positions[1].row == positions[0].row && positions[1].column - positions[0].column == 1;
}

}  // namespace

TerminalProbe::TerminalProbe(std::unique_ptr<WidthProbe> asker, std::string_view glyph,
                             std::vector<RenderingSink*> sinks,
                             std::shared_ptr<charset::CodePageConverter> utf8, bool decodes_utf8)
    : asker_(std::move(asker)),
      request_(Request(glyph)),
      sinks_(std::move(sinks)),
      utf8_(std::move(utf8)),
      set_asked_(utf8_ != nullptr),
      decodes_utf8_(decodes_utf8) {}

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
      decodes_utf8_ = true;
    }
  } else if (shown) {
    for (RenderingSink* sink : sinks_) sink->SetAmbiguousWidth(MovedColumns(positions));
  }
  const int owed = kAnswersAsked - static_cast<int>(std::min<size_t>(positions.size(), 2)) -
                   (reply.answers.AttributesSeen() ? 1 : 0);
  if (owed == 0) reply.answers.Release(reply.keys);
  owed_.Add(owed, std::move(reply.answers));
  // Answers still owed to a question asked before the terminal was found to decode UTF-8 may
  // come so introduced too.
  owed_.SetUtf8Introducer(decodes_utf8_);
}

bool TerminalProbe::Ask() {
  if (!to_ask_ || owed_.Count() > 0) return false;
  const bool set_asked = set_asked_;
  const std::string request = set_asked ? Request(kUtf8Probe) : request_;
  std::optional<ProbeReply> reply = asker_->TryNow(request, AnswerReader(decodes_utf8_), Erase);
  if (!reply) return false;
  Learn(*reply);
  std::string keys = std::move(reply->keys);
  // A terminal just found to decode UTF-8 is asked the glyph straight away.
  if (set_asked && !set_asked_ && owed_.Count() == 0) {
    if (std::optional<ProbeReply> glyph_reply =
            asker_->TryNow(request_, AnswerReader(decodes_utf8_), Erase)) {
      Learn(*glyph_reply);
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
