#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/byte_stream.h"
#include "terminal/terminal_answers.h"
#include "terminal/width_probe.h"

namespace terminal {

// Standard input from the terminal that is asked for its width. The probe runs when the input
// is about to wait with nothing queued, until it has run once and measured where it could; what was
// typed during it comes first (finished lines, then the line still open in a read of its own, then
// the end of input if it came), then the terminal's own input, from which the answers still owed
// are dropped when they come late. Everything after them passes unchanged.
class ProbedTerminalSource : public runtime::ByteSource {
 public:
  using Probe = std::function<std::optional<ProbeOutcome>()>;
  // `probe` asks the terminal now, or gives nothing when it cannot yet; empty when it has run.
  ProbedTerminalSource(std::unique_ptr<runtime::ByteSource> terminal, Probe probe);
  // Takes what a probe found.
  void Accept(ProbeOutcome outcome);
  runtime::ReadOutcome Read(char* data, size_t capacity) override;
  bool Ready() override;

 private:
  // Appends terminal bytes to what is ready, the answers still owed left out.
  void Filter(std::string_view bytes);

  std::unique_ptr<runtime::ByteSource> terminal_;
  Probe probe_;
  std::string typed_;      // lines typed during the probe, given first
  std::string open_line_;  // then this, in a read of its own
  std::string ready_;      // the terminal's bytes to give before reading again
  bool end_queued_ = false;
  int owed_answers_ = 0;
  AnswerReader late_answers_;
  bool ended_ = false;
  int32_t end_error_ = 0;  // the code of the failed read that ended the terminal's input
};

}  // namespace terminal
