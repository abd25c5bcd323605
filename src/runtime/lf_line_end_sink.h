#pragma once

#include <memory>
#include <string>

#include "runtime/byte_stream.h"

namespace runtime {

// A sink that writes each CR LF as an LF alone; a CR without an LF right after it passes. A CR
// that ends a write is held until the next write, or the close, shows what follows it. A write
// counts a byte as taken once what stands for it is written (a CR LF once its LF is); a failed
// write drops the rest of it, and a CR held from before.
class LfLineEndSink : public ByteSink {
 public:
  explicit LfLineEndSink(std::unique_ptr<ByteSink> sink);
  WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;

 private:
  // How many bytes of the write's input, from the start, the first `written` bytes of its
  // output stand for; `held_cr_written` tells whether the output began with a held CR.
  static size_t InputTaken(const char* data, size_t end, size_t written, bool held_cr_written);

  std::unique_ptr<ByteSink> sink_;
  bool held_cr_ = false;
  std::string out_;
};

}  // namespace runtime
