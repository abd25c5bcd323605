#include "terminal/probed_terminal_source.h"

#include <optional>
#include <string_view>
#include <utility>

namespace terminal {

ProbedTerminalSource::ProbedTerminalSource(std::unique_ptr<runtime::ByteSource> input,
                                           std::shared_ptr<TerminalProbe> probe)
    : input_(std::move(input)), probe_(std::move(probe)), from_terminal_(probe_->AsksInput()) {}

// The terminal's bytes that have not come through the probe while it owes answers are not yet
// there to be read.
bool ProbedTerminalSource::Ready() {
  if (!from_terminal_) return input_->Ready();
  return probe_->Holds() || ended_ || (!probe_->Owing() && input_->Ready());
}

runtime::ReadOutcome ProbedTerminalSource::Read(char* data, size_t capacity) {
  for (;;) {
    if (from_terminal_ && !probe_->DefersInput()) {
      if (std::optional<runtime::ReadOutcome> held = probe_->Give(data, capacity)) return *held;
    }
    if (ended_) return {0, std::exchange(end_error_, 0)};
    if (probe_->Owing()) {
      if (probe_->AwaitWhileOwing()) return input_->Read(data, capacity);
      continue;
    }
    if (!from_terminal_) return input_->Read(data, capacity);
    if (!input_->Ready() && probe_->Ask()) continue;
    char chunk[4096];
    const runtime::ReadOutcome outcome = input_->Read(chunk, sizeof chunk);
    if (outcome.count == 0) {
      // What was held as the start of an answer comes before the end.
      probe_->PassEnd();
      ended_ = true;
      end_error_ = outcome.error;
      continue;
    }
    probe_->Pass(std::string_view(chunk, outcome.count));
  }
}

}  // namespace terminal
