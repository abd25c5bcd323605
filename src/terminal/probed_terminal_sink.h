#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/byte_stream.h"
#include "terminal/terminal_probe.h"

namespace terminal {

// An output of a run whose terminal the probe asks. While answers are owed every signal is
// held; one that came meanwhile acts before the next write, once the answers owed have come or
// the bound has passed and the terminal's settings are back, so that a long drawing does not
// hold Ctrl+C.
class ProbedTerminalSink : public runtime::ByteSink {
 public:
  ProbedTerminalSink(std::unique_ptr<runtime::ByteSink> sink, std::shared_ptr<TerminalProbe> probe)
      : probe_(std::move(probe)), sink_(std::move(sink)) {}
  runtime::WriteOutcome Write(const char* data, size_t size) override {
    probe_->LetHeldSignalAct();
    return sink_->Write(data, size);
  }
  int32_t Close() override { return sink_->Close(); }

 private:
  std::shared_ptr<TerminalProbe> probe_;
  std::unique_ptr<runtime::ByteSink> sink_;
};

}  // namespace terminal
