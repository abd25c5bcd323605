// The rows go straight into the output's buffer, delivered whenever it is full: they must be
// the rows of the bracket's definition across buffer boundaries, at every depth and label width,
// and whether the stream delivers each statement or holds them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "bracket/draw_range.h"
#include "bracket/glyphs.h"
#include "bracket_rows.h"
#include "cp932.h"
#include "memory_stream.h"
#include "runtime/in_out_error.h"
#include "runtime/pending_io_result.h"

namespace {

using runtime::Delivery;
using testing_support::Repeat;

std::string Draw(int32_t lo, int32_t hi, Delivery delivery,
                 int label_width = bracket::kLabelWidth) {
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, delivery);
  bracket::DrawRange(output, lo, hi, " ", label_width);
  output.Flush();
  return sink.Bytes();
}

// The rows of lo..hi by the definition, in code page 932.
std::string ExpectedRows(int32_t lo, int32_t hi, int label_width) {
  return testing_support::Cp932(testing_support::RangeRows(lo, hi, label_width));
}

struct RangeCase {
  int32_t lo;
  int32_t hi;
};

class DrawRangeDeliveryTest : public testing::TestWithParam<RangeCase> {};

TEST_P(DrawRangeDeliveryTest, WritesTheRowsOfTheDefinition) {
  const auto [lo, hi] = GetParam();
  const std::string held = Draw(lo, hi, Delivery::kWhenFull);
  EXPECT_TRUE(held == ExpectedRows(lo, hi, bracket::kLabelWidth)) << lo << ".." << hi;
  EXPECT_TRUE(held == Draw(lo, hi, Delivery::kEachStatement)) << lo << ".." << hi;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, DrawRangeDeliveryTest,
    testing::Values(
        // Depth 9 and 10 around labels of 10 and 11 bytes, and numbers that gain a digit.
        RangeCase{1, 512}, RangeCase{1, 513}, RangeCase{1, 1025}, RangeCase{0, 9},
        RangeCase{99, 101}, RangeCase{999999, 1000000},
        // Several buffers, so that rows are cut by deliveries at many places.
        RangeCase{1, 40000}, RangeCase{1, 65537},
        // Bounds whose sum exceeds 32 bits, and the largest entrant.
        RangeCase{2147480000, 2147483647}, RangeCase{2147483647, 2147483647}));

// Every label width, over brackets whose labels reach it, pass it and stay below it.
class PaddedDrawRangeTest : public testing::TestWithParam<std::tuple<RangeCase, int>> {};

TEST_P(PaddedDrawRangeTest, WritesTheRowsOfTheDefinition) {
  const auto [range, width] = GetParam();
  const std::string held = Draw(range.lo, range.hi, Delivery::kWhenFull, width);
  EXPECT_TRUE(held == ExpectedRows(range.lo, range.hi, width))
      << range.lo << ".." << range.hi << " at width " << width;
  EXPECT_TRUE(held == Draw(range.lo, range.hi, Delivery::kEachStatement, width))
      << range.lo << ".." << range.hi << " at width " << width;
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PaddedDrawRangeTest,
    testing::Combine(testing::Values(RangeCase{1, 3}, RangeCase{1, 512}, RangeCase{1, 513},
                                     RangeCase{1, 1024}, RangeCase{1, 1500},
                                     RangeCase{99990, 100010}, RangeCase{1, 70000},
                                     RangeCase{2147480000, 2147483647}),
                     testing::Range(bracket::kLabelWidth, bracket::kMaxLabelWidth + 1)));

// The first rows of the largest bracket reach depth 31, the longest label, at every width,
// across several deliveries.
TEST(PaddedDrawRangeTest, DeepestRowsAtEveryWidth) {
  const size_t limit = 3 * runtime::TextOutput::kBufferSize + 17;
  for (int width = bracket::kLabelWidth; width <= bracket::kMaxLabelWidth; ++width) {
    std::string bytes[2];
    for (const Delivery delivery : {Delivery::kWhenFull, Delivery::kEachStatement}) {
      runtime::TakeIoResult();
      testing_support::MemorySink sink;
      sink.FailAfter(limit, 28);
      runtime::TextOutput output(&sink, delivery);
      EXPECT_THROW(bracket::DrawRange(output, 1, INT32_MAX, " ", width), runtime::EInOutError);
      bytes[delivery == Delivery::kWhenFull ? 0 : 1] = sink.Bytes();
    }
    EXPECT_EQ(bytes[0].size(), limit);
    EXPECT_TRUE(bytes[0] == bytes[1]) << "width " << width;
    // The 32-byte label, a space only where the width passes it, and the connector columns.
    const std::string first_row =
        testing_support::Cp932(" " + std::string(31, 'S') + std::string(width > 32 ? " " : "") +
                               Repeat("：", 30) + "┌1\r\n");
    EXPECT_EQ(bytes[0].substr(0, first_row.size()), first_row) << width;
  }
}

TEST(DrawRangeDeliveryTest, FailedDeliveryKeepsEveryByteBeforeIt) {
  const std::string full = Draw(1, 20000, Delivery::kWhenFull);
  ASSERT_GT(full.size(), 3 * runtime::TextOutput::kBufferSize);
  for (const size_t limit :
       {size_t{0}, size_t{1}, runtime::TextOutput::kBufferSize - 1,
        runtime::TextOutput::kBufferSize, 2 * runtime::TextOutput::kBufferSize + 17}) {
    runtime::TakeIoResult();
    testing_support::MemorySink sink;
    sink.FailAfter(limit, 28);
    runtime::TextOutput output(&sink, Delivery::kWhenFull);
    EXPECT_THROW(bracket::DrawRange(output, 1, 20000, " ", bracket::kLabelWidth),
                 runtime::EInOutError)
        << limit;
    EXPECT_EQ(sink.Bytes(), full.substr(0, limit));
    EXPECT_EQ(sink.FailedWrites(), 1u) << "raised at the first failed delivery";
  }
}

// A stream that could not be opened fails the drawing with 103 at its first full buffer, or at
// the end of a small bracket, and is sent nothing.
TEST(DrawRangeDeliveryTest, OutputNotOpenFailsWith103) {
  for (const int32_t n : {1, 5, 100000}) {
    runtime::TakeIoResult();
    runtime::TextOutput output(nullptr, Delivery::kWhenFull);
    try {
      bracket::DrawRange(output, 1, n, " ", bracket::kLabelWidth);
      ADD_FAILURE() << "no failure for " << n;
    } catch (const runtime::EInOutError& failure) {
      EXPECT_EQ(failure.ErrorCode(), 103) << n;
    }
    EXPECT_EQ(output.BytesPut(), 0u) << n;
  }
}

}  // namespace
