// Held output takes whole rows straight into its buffer; a console gets them statement by
// statement. Both must write the same bytes, across buffer boundaries and at every depth.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "bracket/draw_range.h"
#include "bracket/glyphs.h"
#include "memory_stream.h"
#include "runtime/in_out_error.h"
#include "runtime/pending_io_result.h"

namespace {

using runtime::Delivery;

std::string Draw(int32_t lo, int32_t hi, Delivery delivery,
                 int label_width = bracket::kLabelWidth) {
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, delivery);
  bracket::DrawRange(output, lo, hi, " ", label_width);
  output.Flush();
  return sink.Bytes();
}

struct RangeCase {
  int32_t lo;
  int32_t hi;
};

class BufferedDrawingTest : public testing::TestWithParam<RangeCase> {};

TEST_P(BufferedDrawingTest, WritesWhatTheStatementsWrite) {
  const auto [lo, hi] = GetParam();
  const std::string held = Draw(lo, hi, Delivery::kWhenFull);
  EXPECT_EQ(held, Draw(lo, hi, Delivery::kEachStatement)) << lo << ".." << hi;
  EXPECT_FALSE(held.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, BufferedDrawingTest,
    testing::Values(
        // Depth 9 and 10 around labels of 10 and 11 bytes, and numbers that gain a digit.
        RangeCase{1, 512}, RangeCase{1, 513}, RangeCase{1, 1025}, RangeCase{0, 9},
        RangeCase{99, 101}, RangeCase{999999, 1000000},
        // Several buffers, so that rows are cut by deliveries at many places.
        RangeCase{1, 40000}, RangeCase{1, 65537},
        // Bounds whose sum exceeds 32 bits, and the largest entrant.
        RangeCase{2147480000, 2147483647}, RangeCase{2147483647, 2147483647}));

// Every label width, over brackets whose labels reach it, pass it and stay below it.
class PaddedBufferedDrawingTest : public testing::TestWithParam<std::tuple<RangeCase, int>> {};

TEST_P(PaddedBufferedDrawingTest, WritesWhatTheStatementsWrite) {
  const auto [range, width] = GetParam();
  const std::string held = Draw(range.lo, range.hi, Delivery::kWhenFull, width);
  EXPECT_TRUE(held == Draw(range.lo, range.hi, Delivery::kEachStatement, width))
      << range.lo << ".." << range.hi << " at width " << width;
  // The upper half's row: its label filled up to the width, then its corner.
  const std::string upper_row = "\r\n S" + std::string(static_cast<size_t>(width) - 2, ' ') +
                                std::string(bracket::kGlyphUpperCorner);
  EXPECT_NE(held.find(upper_row), std::string::npos) << width;
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PaddedBufferedDrawingTest,
    testing::Combine(testing::Values(RangeCase{1, 3}, RangeCase{1, 512}, RangeCase{1, 513},
                                     RangeCase{1, 1024}, RangeCase{1, 1500},
                                     RangeCase{99990, 100010}, RangeCase{1, 70000},
                                     RangeCase{2147480000, 2147483647}),
                     testing::Range(bracket::kLabelWidth, bracket::kMaxLabelWidth + 1)));

// The first rows of the largest bracket reach depth 31, the longest label: both drawings agree
// on them at every width, across several deliveries.
TEST(PaddedBufferedDrawingTest, DeepestRowsAgreeAtEveryWidth) {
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
    // The 32-byte label, followed by a space only where the width passes it.
    EXPECT_EQ(bytes[0].substr(0, 33),
              " " + std::string(31, 'S') +
                  std::string(width > 32 ? " " : bracket::kGlyphNoLine.substr(0, 1)))
        << width;
  }
}

TEST(BufferedDrawingTest, FailedDeliveryKeepsEveryByteBeforeIt) {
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

}  // namespace
