#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// What the fuzz targets share: a broken property stops the run, and the input is split into
// piece sizes and the bytes to cut into those pieces.
namespace fuzzing {

inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The first byte says how many of the following bytes give the piece sizes; the rest are the
// bytes. Nothing when there is no first byte.
struct CutInput {
  std::string cuts;
  std::string bytes;
};
inline bool SplitInput(const uint8_t* data, size_t size, CutInput& input) {
  if (size < 1) return false;
  const size_t cut_count = std::min<size_t>(data[0] % 16, size - 1);
  input.cuts.assign(reinterpret_cast<const char*>(data) + 1, cut_count);
  input.bytes.assign(reinterpret_cast<const char*>(data) + 1 + cut_count, size - 1 - cut_count);
  return true;
}

// Calls `take` with `bytes` in consecutive pieces of the sizes `cuts` gives (1 to 8, cycled),
// or whole when there are no cuts.
template <typename Take>
void ForEachPiece(const std::string& bytes, const std::string& cuts, Take take) {
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    const size_t piece =
        cuts.empty() ? bytes.size() : 1 + static_cast<unsigned char>(cuts[i % cuts.size()]) % 8;
    const size_t size = std::min(piece, bytes.size() - at);
    take(bytes.data() + at, size);
    at += size;
  }
}

}  // namespace fuzzing
