#include "terminal/probed_terminal_source.h"

#include <algorithm>
#include <utility>

namespace terminal {

ProbedTerminalSource::ProbedTerminalSource(std::unique_ptr<runtime::ByteSource> terminal,
                                           Probe probe)
    : terminal_(std::move(terminal)), probe_(std::move(probe)) {}

void ProbedTerminalSource::Accept(ProbeOutcome outcome) {
  if (!outcome.ask_again) probe_ = nullptr;
  typed_ += outcome.finished;
  open_line_ += outcome.open_line;
  end_queued_ = end_queued_ || outcome.ended;
  owed_answers_ = outcome.owed_answers;
  late_answers_ = std::move(outcome.answers);
}

void ProbedTerminalSource::Filter(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (owed_answers_ <= 0) {
      ready_.append(bytes.substr(i));
      return;
    }
    const size_t seen = late_answers_.AnswersTaken();
    late_answers_.Take(bytes.substr(i, 1), ready_);
    owed_answers_ -= static_cast<int>(late_answers_.AnswersTaken() - seen);
    // What is held as the start of another answer was typed after all.
    if (owed_answers_ <= 0) late_answers_.Release(ready_);
  }
}

bool ProbedTerminalSource::Ready() {
  return !typed_.empty() || !open_line_.empty() || !ready_.empty() || end_queued_ || ended_ ||
         terminal_->Ready();
}

runtime::ReadOutcome ProbedTerminalSource::Read(char* data, size_t capacity) {
  const auto give = [data, capacity](std::string& bytes) {
    const size_t count = bytes.copy(data, capacity);
    bytes.erase(0, count);
    return count;
  };
  for (;;) {
    if (!typed_.empty()) return {give(typed_), 0, /*unseen=*/true};
    if (!open_line_.empty()) return {give(open_line_), 0, /*unseen=*/false, /*open_line=*/true};
    if (!ready_.empty()) return {give(ready_), 0};
    if (end_queued_ || ended_) return {0, std::exchange(end_error_, 0)};
    if (probe_ && !terminal_->Ready()) {
      if (std::optional<ProbeOutcome> outcome = probe_()) {
        Accept(std::move(*outcome));
        continue;
      }
    }
    char chunk[4096];
    const runtime::ReadOutcome outcome = terminal_->Read(chunk, sizeof chunk);
    if (outcome.count == 0) {
      // What was held as the start of an answer was typed after all; the end comes after it.
      late_answers_.Release(ready_);
      ended_ = true;
      end_error_ = outcome.error;
      continue;
    }
    Filter(std::string_view(chunk, outcome.count));
  }
}

}  // namespace terminal
