// Property: any bytes a terminal sends, cut into any pieces, give back the same typed bytes as
// when they come at once, in their order, and the width read from the answers is 1 or 2.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "runtime/terminal_answers.h"

namespace {

using fuzzing::Require;

std::string Typed(const std::string& bytes, const std::string& cuts, int* width) {
  runtime::AnswerReader reader;
  std::string typed;
  fuzzing::ForEachPiece(bytes, cuts, [&](const char* piece, size_t size) {
    reader.Take(std::string_view(piece, size), typed);
  });
  reader.Release(typed);
  *width = runtime::MovedColumns(reader.Positions());
  return typed;
}

// Whether `part` is `whole` with some bytes left out.
bool IsSubsequence(const std::string& part, const std::string& whole) {
  size_t at = 0;
  for (const char byte : whole) {
    if (at < part.size() && part[at] == byte) ++at;
  }
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CutInput input;
  if (!fuzzing::SplitInput(data, size, input)) return 0;
  const std::string& bytes = input.bytes;
  const std::string& cuts = input.cuts;
  int whole_width = 0;
  int cut_width = 0;
  const std::string whole = Typed(bytes, "", &whole_width);
  Require(Typed(bytes, cuts, &cut_width) == whole, "pieces give the same typed bytes");
  Require(whole_width == cut_width, "pieces give the same width");
  Require(whole_width == 1 || whole_width == 2, "one width of 1 or 2");
  Require(IsSubsequence(whole, bytes), "typed bytes keep their order");
  return 0;
}
