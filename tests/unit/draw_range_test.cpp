#include "bracket/draw_range.h"

#include <gtest/gtest.h>

#include <string>

#include "cp932.h"
#include "expected_rows.h"
#include "runtime/in_out_error.h"
#include "runtime/memory_stream.h"
#include "runtime/pending_io_result.h"

namespace {

using testing_support::Cp932;

std::string Draw(int32_t lo, int32_t hi) {
  runtime::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kWhenFull);
  bracket::DrawRange(output, lo, hi, " ");
  output.Flush();
  return sink.Bytes();
}

TEST(DrawRangePreconditionTest, PathBoundHoldsForEveryDialogueRangeOnly) {
  EXPECT_TRUE(bracket::FitsPathBound(1, INT32_MAX, " "));
  EXPECT_TRUE(bracket::FitsPathBound(1, 1, std::string(32, 'S')));
  EXPECT_TRUE(bracket::FitsPathBound(5, 1, ""));  // empty: nothing is drawn
  EXPECT_TRUE(bracket::FitsPathBound(1, 4, std::string(30, 'S')));
  EXPECT_FALSE(bracket::FitsPathBound(1, 5, std::string(30, 'S')));
  EXPECT_FALSE(bracket::FitsPathBound(1, 2, std::string(32, 'S')));
  EXPECT_FALSE(bracket::FitsPathBound(INT32_MIN, INT32_MAX, " "));
  EXPECT_FALSE(bracket::FitsPathBound(1, 1, ""));
}

TEST(DrawRangePreconditionTest, DebugBuildsStopAtABrokenPrecondition) {
#ifdef NDEBUG
  GTEST_SKIP() << "preconditions are checked in debug builds";
#else
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  runtime::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  EXPECT_DEATH(bracket::DrawRange(output, 1, 2, std::string(32, 'S')), "FitsPathBound");
  EXPECT_DEATH(bracket::DrawRange(output, INT32_MIN, INT32_MAX, " "), "FitsPathBound");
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

TEST(DrawRangeTest, EmptyRangeWritesNothing) {
  for (const int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(Draw(1, n), "") << n;
}

TEST(DrawRangeTest, BoundsNearTheLimitSplitAtTheTrueMidpoint) {
  EXPECT_EQ(Draw(2147483645, 2147483647), Cp932(" SS       ：┌2147483645\r\n"
                                                " S        ┌┤\r\n"
                                                " SL       │└2147483646\r\n"
                                                "          ┤\r\n"
                                                " L        └2147483647\r\n"));
}

std::string Repeat(std::string_view piece, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += piece;
  return result;
}

TEST(DrawRangeTest, LargestBracketStartsAtDepth31) {
  // Every range on the way to entrant 1 has a power of two of entrants but the first, so the
  // first leaf is 31 upper halves down and its label is 32 bytes long.
  const std::string first_rows =
      Cp932(" " + std::string(31, 'S') + Repeat("：", 30) + "┌1\r\n" +  //
            " " + std::string(30, 'S') + Repeat("：", 29) + "┌┤\r\n" +  //
            " " + std::string(30, 'S') + "L" + Repeat("：", 29) + "│└2\r\n");
  runtime::MemorySink sink;
  sink.FailAfter(first_rows.size(), 28);
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  runtime::TakeIoResult();
  EXPECT_THROW(bracket::DrawRange(output, 1, INT32_MAX, " "), runtime::EInOutError);
  EXPECT_EQ(sink.Bytes(), first_rows);
  EXPECT_EQ(runtime::PendingIoResult(), 0);
}

}  // namespace
