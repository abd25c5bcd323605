#pragma once

#include <cstdint>
#include <memory>

#include "runtime/byte_stream.h"
#include "terminal/terminal_probe.h"

namespace terminal {

// Standard input in a run whose terminal the probe asks. From that terminal, the probe asks when
// the input is about to wait with nothing queued, and what it holds for the input comes first
// (what was typed during it), then the terminal's own bytes through it, from which it drops the
// answers still owed. While answers are owed every read passes through the probe, which reads
// the terminal meanwhile; from elsewhere (a pipe, a file), a read then ends as soon as the input
// has something, as it would have.
class ProbedTerminalSource : public runtime::ByteSource {
 public:
  ProbedTerminalSource(std::unique_ptr<runtime::ByteSource> input,
                       std::shared_ptr<TerminalProbe> probe);
  runtime::ReadOutcome Read(char* data, size_t capacity) override;
  bool Ready() override;

 private:
  std::unique_ptr<runtime::ByteSource> input_;
  std::shared_ptr<TerminalProbe> probe_;
  bool from_terminal_;
  bool ended_ = false;
  int32_t end_error_ = 0;  // the code of the failed read that ended the terminal's input
};

}  // namespace terminal
