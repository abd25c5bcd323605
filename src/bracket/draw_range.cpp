/*
 * Draws a bracket by splitting a range of entrants at its midpoint: the upper half's rows, the
 * pairing row, then the lower half's. DrawRange drops an empty range and chooses between the
 * buffered drawing and the recursion here, which checks the output after each row. The recursion's
 * fixed path buffers rely on the bound that FitsPathBound tests.
 */
#include "bracket/draw_range.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "bracket/buffered_drawing.h"
#include "bracket/glyphs.h"
#include "bracket/row_prefix.h"
#include "runtime/statement_check.h"

namespace bracket {
namespace {

void DrawSubtree(runtime::TextOutput& output, int32_t lo, int32_t hi, std::string_view path,
                 int label_width) {
  if (lo == hi) {
    WriteRowPrefix(output, path, label_width);
    runtime::WriteInteger(output, lo);
    runtime::WriteLineEnd(output);
    runtime::CheckIo();
    return;
  }
  const int32_t mid = Midpoint(lo, hi);
  char child[kMaxPathLength];
  std::memcpy(child, path.data(), path.size());
  // The view already covers the turn byte set before each call, so both halves share this buffer.
  const std::string_view child_path(child, path.size() + 1);

  child[path.size()] = kUpperTurn;
  DrawSubtree(output, lo, mid, child_path, label_width);

  WriteRowPrefix(output, path, label_width);
  runtime::WriteText(output, kGlyphPairing, 0);
  runtime::WriteLineEnd(output);
  runtime::CheckIo();

  child[path.size()] = kLowerTurn;
  DrawSubtree(output, mid + 1, hi, child_path, label_width);
}

}  // namespace

bool FitsPathBound(int32_t lo, int32_t hi, std::string_view path) {
  // Tested first, since a negative difference would convert to 64 halvings.
  if (hi < lo) return true;
  // A range of k entrants halves bit_width(k - 1) times down to its deepest entrant.
  const auto halvings =
      static_cast<size_t>(std::bit_width(static_cast<uint64_t>(int64_t{hi} - lo)));
  return !path.empty() && path.size() + halvings <= kMaxPathLength;
}

int PaddedLabelWidth(int32_t n) {
  // Without this, n = 0 would wrap to 32 bits and give 33. Beyond it, 512 gives 9 + 1 = 10 and 513
  // gives 11.
  if (n <= 1) return kLabelWidth;
  const auto deepest = static_cast<int>(std::bit_width(static_cast<uint32_t>(n - 1)));
  return deepest + 1 > kLabelWidth ? deepest + 1 : kLabelWidth;
}

void DrawRange(runtime::TextOutput& output, int32_t lo, int32_t hi, std::string_view path,
               int label_width) {
  assert(FitsPathBound(lo, hi, path));
  assert(label_width >= kLabelWidth && label_width <= kMaxLabelWidth);
  if (hi < lo) return;
  // Held output can take whole rows at once; a stream that gets each statement as it ends
  // (standard error) gets them statement by statement.
  if (output.HoldsStatements() && path == kRootPath && lo >= 0) {
    // Its decimal counter has no sign handling, hence lo >= 0.
    DrawRangeBuffered(output, lo, hi, label_width);
    return;
  }
  DrawSubtree(output, lo, hi, path, label_width);
}

}  // namespace bracket
