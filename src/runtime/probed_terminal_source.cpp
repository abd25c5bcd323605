#include "runtime/probed_terminal_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace runtime {
namespace {

size_t AnswersSeen(const AnswerReader& reader) {
  return reader.Positions().size() + (reader.AttributesSeen() ? 1 : 0);
}

}  // namespace

ProbedTerminalSource::ProbedTerminalSource(std::unique_ptr<ByteSource> terminal, Probe probe)
    : terminal_(std::move(terminal)), probe_(std::move(probe)) {}

void ProbedTerminalSource::Accept(terminal::ProbeOutcome outcome) {
  probe_ = nullptr;
  ready_ += outcome.finished;
  typed_before_ = !ready_.empty();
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
    const size_t seen = AnswersSeen(late_answers_);
    late_answers_.Take(bytes.substr(i, 1), ready_);
    owed_answers_ -= static_cast<int>(AnswersSeen(late_answers_) - seen);
    // What is held as the start of another answer was typed after all.
    if (owed_answers_ <= 0) late_answers_.Release(ready_);
  }
}

bool ProbedTerminalSource::Ready() {
  return !ready_.empty() || !open_line_.empty() || end_queued_ || ended_ || terminal_->Ready();
}

ReadOutcome ProbedTerminalSource::Read(char* data, size_t capacity) {
  for (;;) {
    if (!ready_.empty()) {
      const size_t count = std::min(capacity, ready_.size());
      std::memcpy(data, ready_.data(), count);
      ready_.erase(0, count);
      const bool typed_before = typed_before_;
      typed_before_ = typed_before_ && !ready_.empty();
      return {count, 0, /*open_line=*/false, typed_before};
    }
    if (!open_line_.empty()) {
      const size_t count = std::min(capacity, open_line_.size());
      std::memcpy(data, open_line_.data(), count);
      open_line_.erase(0, count);
      return {count, 0, /*open_line=*/true};
    }
    if (end_queued_ || ended_) return {0, std::exchange(end_error_, 0)};
    if (probe_ && !terminal_->Ready()) {
      if (std::optional<terminal::ProbeOutcome> outcome = probe_()) {
        Accept(std::move(*outcome));
        continue;
      }
    }
    char chunk[4096];
    const ReadOutcome outcome = terminal_->Read(chunk, sizeof chunk);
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

}  // namespace runtime
