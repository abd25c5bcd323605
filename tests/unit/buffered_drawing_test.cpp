// Held output takes whole rows straight into its buffer; a console gets them statement by
// statement. Both must write the same bytes, across buffer boundaries and at every depth.
#include <gtest/gtest.h>

#include <string>

#include "bracket/draw_range.h"
#include "runtime/in_out_error.h"
#include "runtime/memory_stream.h"
#include "runtime/pending_io_result.h"

namespace {

using runtime::Delivery;

std::string Draw(int32_t lo, int32_t hi, Delivery delivery) {
  runtime::MemorySink sink;
  runtime::TextOutput output(&sink, delivery);
  bracket::DrawRange(output, lo, hi, " ");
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

TEST(BufferedDrawingTest, FailedDeliveryKeepsEveryByteBeforeIt) {
  const std::string full = Draw(1, 20000, Delivery::kWhenFull);
  ASSERT_GT(full.size(), 3 * runtime::TextOutput::kBufferSize);
  for (const size_t limit :
       {size_t{0}, size_t{1}, runtime::TextOutput::kBufferSize - 1,
        runtime::TextOutput::kBufferSize, 2 * runtime::TextOutput::kBufferSize + 17}) {
    runtime::TakeIoResult();
    runtime::MemorySink sink;
    sink.FailAfter(limit, 28);
    runtime::TextOutput output(&sink, Delivery::kWhenFull);
    EXPECT_THROW(bracket::DrawRange(output, 1, 20000, " "), runtime::EInOutError) << limit;
    EXPECT_EQ(sink.Bytes(), full.substr(0, limit));
    EXPECT_EQ(sink.FailedWrites(), 1u) << "raised at the first failed delivery";
  }
}

}  // namespace
