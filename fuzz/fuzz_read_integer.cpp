// Arbitrary bytes through the integer input: every read ends, records nothing or 106, and every
// value read comes back from its own decimal and hexadecimal spellings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "memory_stream.h"
#include "runtime/number_syntax.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_input.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

void CheckSpellings(int32_t value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  char prefixed[16];
  std::snprintf(prefixed, sizeof prefixed, "0x%08x",
                static_cast<unsigned>(static_cast<uint32_t>(value)));
  Require(runtime::ParseIntegerToken(std::to_string(value)) == value, "decimal spelling");
  Require(runtime::ParseIntegerToken(hex) == value, "hexadecimal spelling");
  Require(runtime::ParseIntegerToken(prefixed) == value, "0x spelling");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the size of the pieces the source hands out.
  const size_t chunk = 1 + size_t{data[0]};
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  testing_support::MemorySource source(bytes, chunk);
  runtime::TextInput input(&source);
  runtime::TakeIoResult();
  // Each pass consumes at least one byte or reaches the end, so this ends.
  for (size_t pass = 0; pass <= bytes.size(); ++pass) {
    const int32_t value = runtime::ReadInteger(input);
    runtime::SkipLine(input);
    const int32_t pending = runtime::TakeIoResult().code;
    Require(pending == 0 || pending == runtime::kInvalidNumberCode, "pending result");
    if (pending == 0) CheckSpellings(value);
    if (input.Peek() < 0) return 0;
  }
  Require(false, "input did not end");
  return 0;
}
