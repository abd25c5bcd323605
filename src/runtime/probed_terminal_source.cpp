#include "runtime/probed_terminal_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace runtime {

ProbedTerminalSource::ProbedTerminalSource(std::unique_ptr<ByteSource> terminal,
                                           std::string typed_ahead,
                                           const AnswerReader* late_answers)
    : terminal_(std::move(terminal)),
      ready_(std::move(typed_ahead)),
      drop_late_answers_(late_answers != nullptr) {
  if (late_answers != nullptr) late_answers_ = *late_answers;
}

ReadOutcome ProbedTerminalSource::Read(char* data, size_t capacity) {
  while (ready_.empty() && !ended_) {
    char chunk[4096];
    const ReadOutcome outcome = terminal_->Read(chunk, sizeof chunk);
    if (outcome.count == 0) {
      // What was held as the start of an answer was typed after all; the end comes after it.
      late_answers_.Release(ready_);
      ended_ = true;
      end_error_ = outcome.error;
      break;
    }
    if (drop_late_answers_) {
      late_answers_.Take(std::string_view(chunk, outcome.count), ready_);
    } else {
      ready_.append(chunk, outcome.count);
    }
  }
  if (ready_.empty()) return {0, std::exchange(end_error_, 0)};
  const size_t count = std::min(capacity, ready_.size());
  std::memcpy(data, ready_.data(), count);
  ready_.erase(0, count);
  return {count, 0};
}

}  // namespace runtime
