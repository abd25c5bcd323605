#include "terminal/probed_terminal_source.h"

#include <optional>
#include <string_view>
#include <utility>

namespace terminal {

ProbedTerminalSource::ProbedTerminalSource(std::unique_ptr<runtime::ByteSource> terminal,
                                           std::unique_ptr<TerminalProbe> probe)
    : terminal_(std::move(terminal)), probe_(std::move(probe)) {}

bool ProbedTerminalSource::Ready() { return probe_->Holds() || ended_ || terminal_->Ready(); }

runtime::ReadOutcome ProbedTerminalSource::Read(char* data, size_t capacity) {
  for (;;) {
    if (std::optional<runtime::ReadOutcome> held = probe_->Give(data, capacity)) return *held;
    if (ended_) return {0, std::exchange(end_error_, 0)};
    if (!terminal_->Ready() && probe_->Ask()) continue;
    char chunk[4096];
    const runtime::ReadOutcome outcome = terminal_->Read(chunk, sizeof chunk);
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
