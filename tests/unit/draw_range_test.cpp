/*
 * Draws brackets into memory and compares the bytes with rows written out by hand or built from
 * the definition. A range is halved again and again, each half adding S or L to the path; the path
 * is the row's label, and its length gives the depth and so the connector columns. The tests cover
 * the limits on path and label width, the order of rows, the arithmetic at the ends of the 32-bit
 * range, and the padding that keeps the columns of deep brackets aligned.
 */
#include "bracket/draw_range.h"

#include <gtest/gtest.h>

#include <string>

#include "bracket/glyphs.h"
#include "bracket_rows.h"
#include "cp932.h"
#include "expected_rows.h"
#include "memory_stream.h"
#include "row_geometry.h"
#include "runtime/in_out_error.h"
#include "runtime/pending_io_result.h"

namespace {

using testing_support::Cp932;
using testing_support::Repeat;

std::string Draw(int32_t lo, int32_t hi, int label_width = bracket::kLabelWidth,
                 runtime::Delivery delivery = runtime::Delivery::kWhenFull) {
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, delivery);
  bracket::DrawRange(output, lo, hi, " ", label_width);
  // Under kWhenFull the rows may still be in the output's buffer, so the sink is complete only
  // after this flush.
  output.Flush();
  return sink.Bytes();
}

TEST(DrawRangePreconditionTest, PathBoundHoldsForEveryDialogueRangeOnly) {
  // The path and the levels below it may take 32 bytes together. Entrants 1 to INT32_MAX go 31
  // levels deep, which with the one-byte root path is exactly 32.
  EXPECT_TRUE(bracket::FitsPathBound(1, INT32_MAX, " "));
  EXPECT_TRUE(bracket::FitsPathBound(1, 1, std::string(32, 'S')));
  EXPECT_TRUE(bracket::FitsPathBound(5, 1, ""));  // empty: nothing is drawn
  // Four entrants add two levels, 30 + 2 = 32; a fifth adds a third level and makes 33.
  EXPECT_TRUE(bracket::FitsPathBound(1, 4, std::string(30, 'S')));
  EXPECT_FALSE(bracket::FitsPathBound(1, 5, std::string(30, 'S')));
  EXPECT_FALSE(bracket::FitsPathBound(1, 2, std::string(32, 'S')));
  // This range has 2^32 entrants, a count that itself needs more than 32 bits, and is 32 levels
  // deep: 33 bytes with the root path.
  EXPECT_FALSE(bracket::FitsPathBound(INT32_MIN, INT32_MAX, " "));
  // An empty path is refused as soon as there is a row to draw; the empty range above accepts it.
  EXPECT_FALSE(bracket::FitsPathBound(1, 1, ""));
}

TEST(DrawRangePreconditionTest, DebugBuildsStopAtABrokenPrecondition) {
#ifdef NDEBUG
  GTEST_SKIP() << "preconditions are checked in debug builds";
#else
  // In this style the child process runs the test program afresh instead of going on from a fork,
  // which is sounder if other threads exist.
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  EXPECT_DEATH(bracket::DrawRange(output, 1, 2, std::string(32, 'S'), bracket::kLabelWidth),
               "FitsPathBound");
  EXPECT_DEATH(bracket::DrawRange(output, INT32_MIN, INT32_MAX, " ", bracket::kLabelWidth),
               "FitsPathBound");
  EXPECT_DEATH(bracket::DrawRange(output, 1, 2, " ", bracket::kLabelWidth - 1), "label_width");
  EXPECT_DEATH(bracket::DrawRange(output, 1, 2, " ", bracket::kMaxLabelWidth + 1), "label_width");
#endif
}

struct BracketCase {
  int32_t n;
  std::string rows_utf8;
};

class DrawRangeTest : public testing::TestWithParam<BracketCase> {};

TEST_P(DrawRangeTest, DrawsRowsInOrder) {
  EXPECT_EQ(Draw(1, GetParam().n), Cp932(GetParam().rows_utf8));
}

INSTANTIATE_TEST_SUITE_P(SmallBrackets, DrawRangeTest,
                         testing::Values(BracketCase{1, testing_support::kRows1},
                                         BracketCase{2, testing_support::kRows2},
                                         BracketCase{3, testing_support::kRows3},
                                         BracketCase{5, testing_support::kRows5},
                                         BracketCase{6, testing_support::kRows6}));

// A subtree drawn from its own path is the part of the whole bracket below that node.
TEST(DrawRangeTest, SubtreeFromItsPathIsThatPartOfTheBracket) {
  const std::string whole = Cp932(testing_support::kRows6);
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kWhenFull);
  // Six entrants split into 1..3 and 4..6, so this is the upper half. Its rows are those before
  // the root's pairing row, the one with ten blanks for a label.
  bracket::DrawRange(output, 1, 3, " S", bracket::kLabelWidth);
  output.Flush();
  EXPECT_EQ(sink.Bytes(), whole.substr(0, whole.find(Cp932("          ┤"))));
  testing_support::MemorySink lower;
  runtime::TextOutput lower_output(&lower, runtime::Delivery::kWhenFull);
  bracket::DrawRange(lower_output, 4, 6, " L", bracket::kLabelWidth);
  // Drawn after 4..6 on the same output, these rows must simply follow. They are the part of the
  // lower half before the pairing row of " L ", hence the second term of the expected bytes.
  bracket::DrawRange(lower_output, 4, 5, " LS", bracket::kLabelWidth);
  lower_output.Flush();
  const std::string lower_rows = whole.substr(whole.find(Cp932(" LSS")));
  EXPECT_EQ(lower.Bytes(), lower_rows + lower_rows.substr(0, lower_rows.find(Cp932(" L "))));
}

TEST(DrawRangeTest, EmptyRangeWritesNothing) {
  // With INT32_MIN even the difference of the bounds does not fit in 32 bits, yet the range must
  // count as empty.
  for (const int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(Draw(1, n), "") << n;
}

TEST(DrawRangeTest, BoundsNearTheLimitSplitAtTheTrueMidpoint) {
  // The bounds add up to 4294967292, beyond a signed 32-bit integer. Half of that is 2147483646,
  // so the upper half takes two entrants and the lower one.
  EXPECT_EQ(Draw(2147483645, 2147483647), Cp932(" SS       ：┌2147483645\r\n"
                                                " S        ┌┤\r\n"
                                                " SL       │└2147483646\r\n"
                                                "          ┤\r\n"
                                                " L        └2147483647\r\n"));
}

TEST(DrawRangeTest, LargestBracketStartsAtDepth31) {
  // Every range on the way to entrant 1 has a power of two of entrants but the first, so the
  // first leaf is 31 upper halves down and its label is 32 bytes long.
  const std::string first_rows =
      Cp932(" " + std::string(31, 'S') + Repeat("：", 30) + "┌1\r\n" +  //
            " " + std::string(30, 'S') + Repeat("：", 29) + "┌┤\r\n" +  //
            " " + std::string(30, 'S') + "L" + Repeat("：", 29) + "│└2\r\n");
  testing_support::MemorySink sink;
  // The sink takes exactly these three rows and then fails, which ends a drawing that would
  // otherwise run to over four billion rows.
  sink.FailAfter(first_rows.size(), 28);
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  runtime::TakeIoResult();
  EXPECT_THROW(bracket::DrawRange(output, 1, INT32_MAX, " ", bracket::kLabelWidth),
               runtime::EInOutError);
  EXPECT_EQ(sink.Bytes(), first_rows);
  EXPECT_EQ(runtime::PendingIoResult(), 0);
}

// The padded width is the standard one up to 512 entrants, whose deepest label is 10 bytes,
// and one more than the deepest depth, bit_width(n - 1), beyond.
TEST(PaddedLabelWidthTest, FitsTheDeepestLabel) {
  struct WidthCase {
    int32_t n;
    int width;
  };
  // The cases stand on both sides of each step: 1 << 30 entrants have depth bit_width(2^30 - 1) =
  // 30 and width 31, and one entrant more gives 32.
  for (const auto [n, width] :
       {WidthCase{INT32_MIN, 10}, WidthCase{0, 10}, WidthCase{1, 10}, WidthCase{2, 10},
        WidthCase{512, 10}, WidthCase{513, 11}, WidthCase{1024, 11}, WidthCase{1025, 12},
        WidthCase{100000, 18}, WidthCase{1 << 30, 31}, WidthCase{(1 << 30) + 1, 32},
        WidthCase{INT32_MAX, 32}}) {
    EXPECT_EQ(bracket::PaddedLabelWidth(n), width) << n;
  }
  for (int32_t n = 1; n <= 5000; ++n) {
    // The formula is held against the longest label found from the definition; the maximum is
    // needed because small brackets keep the standard width.
    ASSERT_EQ(bracket::PaddedLabelWidth(n),
              std::max(bracket::kLabelWidth, testing_support::LongestLabel(n)))
        << n;
  }
}

struct PaddedCase {
  int32_t n;
  runtime::Delivery delivery;
};

class PaddedDrawingTest : public testing::TestWithParam<PaddedCase> {};

// Padded to the bracket's longest label, every row's corner stands where its parent's pairing
// glyph does, on a code page 932 console, where each glyph takes two columns; drawn at the
// standard width, the rows of labels longer than it do not.
TEST_P(PaddedDrawingTest, EveryCornerMeetsItsParentsPairing) {
  const auto [n, delivery] = GetParam();
  const int width = bracket::PaddedLabelWidth(n);
  const std::string padded = Draw(1, n, width, delivery);
  EXPECT_TRUE(padded == Cp932(testing_support::BracketRows(n, width)))
      << "the rows of " << n << " padded to " << width << " differ";
  const std::vector<testing_support::RowShape> shapes = testing_support::ShapesOfRows(
      testing_support::Utf8FromCp932(padded), testing_support::Cp932ConsoleColumns);
  // A bracket of n entrants has n leaf rows and n - 1 pairing rows, 1023 for 512. The count also
  // keeps the next check from passing on rows that were not recognised.
  EXPECT_EQ(shapes.size(), size_t{2} * static_cast<size_t>(n) - 1);
  EXPECT_EQ(testing_support::Misjoins(shapes), "") << n;

  const std::string standard = Draw(1, n, bracket::kLabelWidth, delivery);
  EXPECT_TRUE(standard == Cp932(testing_support::BracketRows(n, bracket::kLabelWidth)))
      << "the standard rows of " << n << " differ";
  const std::string misjoins = testing_support::Misjoins(testing_support::ShapesOfRows(
      testing_support::Utf8FromCp932(standard), testing_support::Cp932ConsoleColumns));
  // From 513 entrants on, labels of 11 bytes push their rows out of line at width 10. Expecting
  // misjoins there also proves that the check can find them.
  EXPECT_EQ(misjoins.empty(), n <= 512) << misjoins;
  EXPECT_EQ(padded == standard, n <= 512);
}

INSTANTIATE_TEST_SUITE_P(Brackets, PaddedDrawingTest,
                         testing::Values(PaddedCase{512, runtime::Delivery::kWhenFull},
                                         PaddedCase{513, runtime::Delivery::kWhenFull},
                                         PaddedCase{1024, runtime::Delivery::kWhenFull},
                                         PaddedCase{100000, runtime::Delivery::kWhenFull},
                                         PaddedCase{513, runtime::Delivery::kEachStatement},
                                         PaddedCase{100000, runtime::Delivery::kEachStatement}),
                         [](const testing::TestParamInfo<PaddedCase>& info) {
                           // Test names must be unique, and 513 and 100000 occur with both
                           // deliveries, so the delivery is part of the name, as in 513Held.
                           return std::to_string(info.param.n) +
                                  (info.param.delivery == runtime::Delivery::kWhenFull
                                       ? "Held"
                                       : "ByStatement");
                         });

}  // namespace
