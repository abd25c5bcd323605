// Arbitrary code page 932 bytes through the terminal rendering, cut into arbitrary writes: the
// terminal is shown the same as when the bytes come in one write, whatever the cuts split.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/memory_stream.h"
#include "runtime/terminal_charset.h"
#include "runtime/terminal_rendering.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// What the terminal is shown for the bytes, written in pieces of the given sizes (cycled).
std::string Shown(const std::string& bytes, const std::string& cuts) {
  auto owned = std::make_unique<runtime::MemorySink>();
  runtime::MemorySink* terminal = owned.get();
  runtime::RenderingSink sink(std::move(owned), runtime::terminal::OpenConverter("UTF-8"), 1);
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    const size_t piece =
        cuts.empty() ? bytes.size() : 1 + static_cast<unsigned char>(cuts[i % cuts.size()]) % 8;
    const size_t size = std::min(piece, bytes.size() - at);
    const runtime::WriteOutcome outcome = sink.Write(bytes.data() + at, size);
    Require(outcome.error == 0 && outcome.written == size, "a write that succeeds takes all");
    at += size;
  }
  Require(sink.Close() == 0, "close");
  return terminal->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte says how many of the following bytes give the piece sizes.
  const size_t cut_count = std::min<size_t>(data[0] % 16, size - 1);
  const std::string cuts(reinterpret_cast<const char*>(data) + 1, cut_count);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1 + cut_count,
                          size - 1 - cut_count);
  Require(Shown(bytes, cuts) == Shown(bytes, ""), "pieces are shown as one write");
  return 0;
}
