/*
 * Checks the bytes written before a bracket row: the path as a label, filled with spaces to a
 * column width, then one glyph per letter of the path. Each case pairs a path with its expected
 * text, which is converted to CP932 before the comparison.
 */
#include "bracket/row_prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bracket/glyphs.h"
#include "bracket_rows.h"
#include "cp932.h"

namespace {

using testing_support::Cp932;
using testing_support::Repeat;

struct PrefixCase {
  std::string path;
  std::string expected_utf8;
  // A minimum, not a limit: a label longer than this is written whole, without fill.
  int label_width = bracket::kLabelWidth;
};

class RowPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(RowPrefixTest, WritesLabelConnectorsAndCorner) {
  bracket::RowPrefix prefix{};
  bracket::WriteRowPrefix(prefix, GetParam().path, GetParam().label_width);
  // Built from the size, so that a missing or surplus byte at the end fails too.
  EXPECT_EQ(std::string(prefix.bytes, prefix.size), Cp932(GetParam().expected_utf8))
      << "path: '" << GetParam().path << "', width " << GetParam().label_width;
}

// Each pair of neighbouring letters gives "：" if equal and "│" if not; the last letter gives the
// corner, "┌" for S and "└" for L. So " LSS" gives "│", "：", "┌", and " " alone only fill.
INSTANTIATE_TEST_SUITE_P(
    Paths, RowPrefixTest,
    testing::Values(PrefixCase{" ", "          "}, PrefixCase{" S", " S        ┌"},
                    PrefixCase{" L", " L        └"}, PrefixCase{" SS", " SS       ：┌"},
                    PrefixCase{" SL", " SL       │└"}, PrefixCase{" LSL", " LSL      ││└"},
                    PrefixCase{" LSS", " LSS      │：┌"},
                    // Nine bytes: one space of fill.
                    PrefixCase{" SSSSSSSS", " SSSSSSSS ：：：：：：：┌"},
                    // Ten bytes: no fill.
                    PrefixCase{" SSSSSSSSL", " SSSSSSSSL：：：：：：：│└"},
                    // Eleven bytes: no fill, and the columns start right after the label.
                    PrefixCase{" LSLSLSLSLS", " LSLSLSLSLS│││││││││┌"},
                    // Wider label columns: the fill reaches them, and the columns follow.
                    PrefixCase{" ", std::string(11, ' '), 11},
                    PrefixCase{" LSLSLSLSLS", " LSLSLSLSLS│││││││││┌", 11},
                    PrefixCase{" SL", " SL         │└", 12},
                    PrefixCase{" SSSSSSSSSSL", " SSSSSSSSSSL ：：：：：：：：：│└", 13},
                    PrefixCase{" " + std::string(31, 'L'),
                               " " + std::string(31, 'L') + " " + Repeat("：", 30) + "└", 33}));

}  // namespace
