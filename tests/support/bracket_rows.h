#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// The rows of the bracket for 1..n in readable UTF-8 (as in expected_rows.h), built here by
// their definition apart from the program's drawing: each label followed by spaces up to
// `label_width` columns, a longer one neither cut nor padded.
std::string BracketRows(int32_t n, int label_width);
// The same for the entrants lo..hi.
std::string RangeRows(int64_t lo, int64_t hi, int label_width);

// `piece` `count` times, as a row's run of one glyph.
std::string Repeat(std::string_view piece, int count);

// The length of the longest label in the bracket for 1..n: the path to entrant 1, which takes
// the upper half, the larger one, at every halving.
int LongestLabel(int32_t n);

// Rows as a terminal that shows box-drawing glyphs one column wide gets them: each such glyph
// is followed by the fill that keeps it two columns wide, "─" where its stroke runs on to the
// right and a space otherwise, where more follows on its row.
std::string ShownNarrow(std::string_view rows);

// Rows as a terminal that shows every character one column wide gets them: the box-drawing
// glyphs as ShownNarrow gives them, and each "：" followed by a space where more follows on its
// row.
std::string ShownOneColumn(std::string_view rows);

// Rows as a set without box drawing shows them: each glyph drawn as two ASCII columns, "：" as
// "  ", "│" as "| ", "┌" as ".-", "└" as "`-" and "┤" as "+ ", the second column only where
// more follows on the row.
std::string InLineArt(std::string_view rows);

}  // namespace testing_support
