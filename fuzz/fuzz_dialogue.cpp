// The whole dialogue on arbitrary input, with an output that stops accepting after a bounded
// number of bytes and an input that may fail: it always ends, with exit code 0 or 1, and what
// the output took begins as the dialogue does. A console is a screen that shows input from
// elsewhere: there the run ends at a line start whenever every write got through.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue/program.h"
#include "dialogue/prompt.h"
#include "memory_stream.h"
#include "runtime/pending_io_result.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Three bytes of settings: delivery, output limit (up to 256 KiB), where the input fails.
  const bool console = (data[0] & 1) != 0;
  const size_t limit = (static_cast<size_t>(data[1]) + 1) * 1024 - (data[0] >> 1);
  const size_t fail_at = data[2] == 0xFF ? SIZE_MAX : data[2];
  const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  testing_support::MemorySource source(bytes, 1 + (data[0] >> 4));
  if (fail_at != SIZE_MAX) source.FailAt(fail_at, 5);
  testing_support::MemorySink sink;
  sink.FailAfter(limit, 28);
  runtime::TextOutput output(
      &sink, console ? runtime::Delivery::kEachStatement : runtime::Delivery::kWhenFull);
  runtime::TextInput input(&source);
  input.Tie(&output);
  runtime::InputEcho echo;
  echo.output_is_screen = console;
  input.SetEcho(echo);
  runtime::TakeIoResult();

  dialogue::ProgramStreams streams{input, output, nullptr};
  const int exit_code = dialogue::RunProgram(streams);
  Require(exit_code == 0 || exit_code == 1, "exit code");
  Require(runtime::PendingIoResult() == 0, "nothing left pending");
  Require(sink.Bytes().size() <= limit, "output limit");
  const std::string start = "\r\n" + std::string(dialogue::kPrompt);
  const size_t common = std::min(start.size(), sink.Bytes().size());
  Require(sink.Bytes().compare(0, common, start, 0, common) == 0, "dialogue start");
  if (exit_code == 0) Require(sink.FailedWrites() == 0, "a lost write ended with 0");
  if (console && sink.FailedWrites() == 0) {
    Require(sink.Bytes().ends_with("\r\n"), "a screen's cursor ends at a line start");
  }
  return 0;
}
