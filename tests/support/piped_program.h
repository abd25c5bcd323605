#pragma once

#include <string>
#include <utility>

#include "dialogue/program.h"
#include "memory_stream.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace testing_support {

// The program's streams as a run on pipes has them: the input from memory and tied to the
// output, the output held until its buffer is full and delivered to a sink of the test's, and
// standard error kept in memory, each statement as it ends.
class PipedProgram {
 public:
  PipedProgram(runtime::ByteSink* output_sink, std::string input_bytes)
      : source_(std::move(input_bytes)),
        output_(output_sink, runtime::Delivery::kWhenFull),
        error_(&error_sink_, runtime::Delivery::kEachStatement),
        input_(&source_),
        streams_{input_, output_, &error_} {
    input_.Tie(&output_);
  }
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  dialogue::ProgramStreams& Streams() { return streams_; }
  runtime::TextOutput& Output() { return output_; }
  const std::string& ErrorBytes() const { return error_sink_.Bytes(); }

 private:
  MemorySource source_;
  MemorySink error_sink_;
  runtime::TextOutput output_;
  runtime::TextOutput error_;
  runtime::TextInput input_;
  dialogue::ProgramStreams streams_;
};

}  // namespace testing_support
