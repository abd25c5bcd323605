// Property: any bytes a terminal sends, cut into any pieces, give back the same typed bytes as
// when they come at once, in their order, and the width read from the answers is 1 or 2.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/terminal_answers.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

std::string Typed(const std::string& bytes, const std::string& cuts, int* width) {
  runtime::AnswerReader reader;
  std::string typed;
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    const size_t piece =
        cuts.empty() ? bytes.size() : 1 + static_cast<unsigned char>(cuts[i % cuts.size()]) % 8;
    const size_t size = std::min(piece, bytes.size() - at);
    reader.Take(std::string_view(bytes).substr(at, size), typed);
    at += size;
  }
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
  if (size < 1) return 0;
  // The first byte says how many of the following bytes give the piece sizes.
  const size_t cut_count = std::min<size_t>(data[0] % 16, size - 1);
  const std::string cuts(reinterpret_cast<const char*>(data) + 1, cut_count);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1 + cut_count,
                          size - 1 - cut_count);
  int whole_width = 0;
  int cut_width = 0;
  const std::string whole = Typed(bytes, "", &whole_width);
  Require(Typed(bytes, cuts, &cut_width) == whole, "pieces give the same typed bytes");
  Require(whole_width == cut_width, "pieces give the same width");
  Require(whole_width == 1 || whole_width == 2, "one width of 1 or 2");
  Require(IsSubsequence(whole, bytes), "typed bytes keep their order");
  return 0;
}
