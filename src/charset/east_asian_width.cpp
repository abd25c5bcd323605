/*
 * Finds a character's column width by binary search in two range tables. The included tables use
 * CodePointRange, so they must follow it, and their ranges must be ascending and disjoint.
 */
#include "charset/east_asian_width.h"

#include <algorithm>
#include <iterator>

namespace charset {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "charset/east_asian_width_table.inc"

template <size_t N>
bool InRanges(const CodePointRange (&ranges)[N], char32_t code_point) {
  // With ranges 10-20 and 30-40, 25 stops at 30, steps back to 10-20 and fails, as 25 > 20.
  const auto* after = std::upper_bound(
      std::begin(ranges), std::end(ranges), code_point,
      [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return after != std::begin(ranges) && code_point <= std::prev(after)->last;
}

}  // namespace

bool IsAmbiguousWidth(char32_t code_point) { return InRanges(kAmbiguousRanges, code_point); }

int CharacterWidth(char32_t code_point, int ambiguous_width, int wide_width) {
  if (InRanges(kWideRanges, code_point)) return wide_width;
  return IsAmbiguousWidth(code_point) ? ambiguous_width : 1;
}

}  // namespace charset
