#include "terminal/terminal_probe.h"

#include <algorithm>
#include <utility>

#include "terminal/line_editor.h"

namespace terminal {
namespace {

// The question: the cursor saved, its position asked for before and after the glyph, the cursor
// put back and the glyph erased, then the device attributes, which every terminal answers last.
std::string Request(std::string_view glyph) {
  return "\x1b"
         "7"
         "\x1b[6n" +
         std::string(glyph) +
         "\x1b[6n"
         "\x1b"
         "8"
         "\x1b[K"
         "\x1b[c";
}
// Two cursor positions and the device attributes.
constexpr int kAnswersAsked = 3;

// Whether a glyph written at `position` leaves the cursor where its width shows: its two
// columns and the one after them on the line. A terminal that tells no width passes.
bool FitsBeforeTheMargin(const AnswerReader::Position& position, int columns) {
  return columns == 0 || position.column + 2 <= columns;
}

}  // namespace

TerminalProbe::TerminalProbe(std::unique_ptr<WidthProbe> asker, std::string_view glyph,
                             std::vector<RenderingSink*> sinks)
    : asker_(std::move(asker)), request_(Request(glyph)), sinks_(std::move(sinks)) {}

bool TerminalProbe::Ask() {
  if (!to_ask_ || owed_.Count() > 0) return false;
  std::optional<ProbeReply> reply = asker_->TryNow(request_);
  if (!reply) return false;

  const std::vector<AnswerReader::Position>& positions = reply->answers.Positions();
  cursor_inside_a_line_ = !positions.empty() && positions[0].column > 1;
  to_ask_ = positions.size() >= 2 && !FitsBeforeTheMargin(positions[0], reply->columns);
  if (positions.size() >= 2 && !to_ask_) {
    for (RenderingSink* sink : sinks_) sink->SetAmbiguousWidth(MovedColumns(positions));
  }
  const int owed = kAnswersAsked - static_cast<int>(std::min<size_t>(positions.size(), 2)) -
                   (reply->answers.AttributesSeen() ? 1 : 0);
  if (owed == 0) reply->answers.Release(reply->keys);
  owed_.Add(owed, std::move(reply->answers));
  if (AsksInput()) {
    LineEditor editor(reply->editing);
    editor.Take(reply->keys);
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
