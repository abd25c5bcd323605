#pragma once

#include <memory>
#include <string>

#include "runtime/byte_stream.h"
#include "runtime/terminal_answers.h"

namespace runtime {

// Standard input from a terminal that was probed: first the bytes typed while the probe waited,
// then the terminal's own input. When the probe's answers did not all come in time, answers
// that arrive late are dropped from it: `late_answers` is the probe's reader, which may hold
// the start of one.
class ProbedTerminalSource : public ByteSource {
 public:
  ProbedTerminalSource(std::unique_ptr<ByteSource> terminal, std::string typed_ahead,
                       const AnswerReader* late_answers);
  ReadOutcome Read(char* data, size_t capacity) override;

 private:
  std::unique_ptr<ByteSource> terminal_;
  std::string ready_;  // bytes to give before reading again
  bool drop_late_answers_;
  AnswerReader late_answers_;
  bool ended_ = false;
  int32_t end_error_ = 0;  // the code of the failed read that ended the terminal's input
};

}  // namespace runtime
