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
// hold Ctrl+C. Standard output's (`writes_probe`, the descriptor the probe writes to as well)
// reports a failed write of the probe's when it is closed, at the latest, as its own.
class ProbedTerminalSink : public runtime::ByteSink {
 public:
  ProbedTerminalSink(std::unique_ptr<runtime::ByteSink> sink, std::shared_ptr<TerminalProbe> probe,
                     bool writes_probe)
      : probe_(std::move(probe)), sink_(std::move(sink)), writes_probe_(writes_probe) {}
  runtime::WriteOutcome Write(const char* data, size_t size) override {
    probe_->LetHeldSignalAct();
    return sink_->Write(data, size);
  }
  int32_t Close() override {
    const int32_t closed = sink_->Close();
    return closed != 0 || !writes_probe_ ? closed : probe_->ScreenFailure();
  }

 private:
  std::shared_ptr<TerminalProbe> probe_;
  std::unique_ptr<runtime::ByteSink> sink_;
  bool writes_probe_;
};

}  // namespace terminal
