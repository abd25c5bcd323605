// Arbitrary code page 932 bytes through the terminal rendering, cut into arbitrary writes: the
// terminal is shown the same as when the bytes come in one write, whatever the cuts split.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "runtime/code_page_converter.h"
#include "runtime/memory_stream.h"
#include "runtime/terminal_rendering.h"

namespace {

using fuzzing::Require;

// What the terminal is shown for the bytes, written in pieces of the given sizes (cycled).
std::string Shown(const std::string& bytes, const std::string& cuts) {
  auto owned = std::make_unique<runtime::MemorySink>();
  runtime::MemorySink* terminal = owned.get();
  runtime::RenderingSink sink(std::move(owned), runtime::OpenConverter("UTF-8"), 1);
  fuzzing::ForEachPiece(bytes, cuts, [&sink](const char* piece, size_t size) {
    const runtime::WriteOutcome outcome = sink.Write(piece, size);
    Require(outcome.error == 0 && outcome.written == size, "a write that succeeds takes all");
  });
  Require(sink.Close() == 0, "close");
  return terminal->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CutInput input;
  if (!fuzzing::SplitInput(data, size, input)) return 0;
  Require(Shown(input.bytes, input.cuts) == Shown(input.bytes, ""),
          "pieces are shown as one write");
  return 0;
}
