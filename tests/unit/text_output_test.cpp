/*
 * Drives the runtime's text output over an in-memory sink and compares the bytes that arrive
 * there. A test puts a TextOutput on a fresh sink, writes items, and closes the statement with
 * EndWrite or WriteLineEnd. The Delivery value decides whether that end passes the bytes on or
 * they wait for a full buffer or a Flush. Failures are read from a pending result outside the
 * TextOutput, so the failure tests take it once beforehand to drop leftovers.
 */
#include "runtime/text_output.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_stream.h"
#include "runtime/pending_io_result.h"

namespace {

using runtime::Delivery;
using runtime::TextOutput;

struct TextCase {
  std::string bytes;
  int32_t width;
  std::string written;
};

class WriteTextTest : public testing::TestWithParam<TextCase> {};

// The width is a minimum: "ab" at 5 gets 5 - 2 = 3 leading spaces, while "abcd" at 2 stays whole.
// A negative width adds nothing, unlike printf's, which left-aligns.
TEST_P(WriteTextTest, PadsOnTheLeftAndNeverCuts) {
  testing_support::MemorySink sink;
  TextOutput output(&sink, Delivery::kEachStatement);
  runtime::WriteText(output, GetParam().bytes, GetParam().width);
  runtime::EndWrite(output);
  EXPECT_EQ(sink.Bytes(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Widths, WriteTextTest,
                         testing::Values(TextCase{"ab", 0, "ab"}, TextCase{"ab", 5, "   ab"},
                                         TextCase{"ab", 2, "ab"}, TextCase{"abcd", 2, "abcd"},
                                         TextCase{"", 3, "   "}, TextCase{"", 0, ""},
                                         TextCase{"ab", -4, "ab"}));

TEST(WriteIntegerTest, WritesFullDecimal) {
  // INT32_MIN is the edge case: its magnitude, 2147483648, does not fit in int32_t, so negating
  // the value first would overflow.
  for (const auto& [value, text] :
       std::initializer_list<std::pair<int32_t, std::string>>{{0, "0"},
                                                              {7, "7"},
                                                              {-7, "-7"},
                                                              {1000, "1000"},
                                                              {INT32_MAX, "2147483647"},
                                                              {INT32_MIN, "-2147483648"}}) {
    testing_support::MemorySink sink;
    TextOutput output(&sink, Delivery::kEachStatement);
    runtime::WriteInteger(output, value);
    runtime::WriteLineEnd(output);
    EXPECT_EQ(sink.Bytes(), text + "\r\n");
  }
}

TEST(TextOutputTest, ConsoleGetsEachStatementAtItsEnd) {
  testing_support::MemorySink sink;
  TextOutput output(&sink, Delivery::kEachStatement);
  runtime::WriteText(output, "ab", 0);
  runtime::WriteText(output, "cd", 0);
  EXPECT_EQ(sink.Bytes(), "");
  runtime::EndWrite(output);
  EXPECT_EQ(sink.Bytes(), "abcd");
  EXPECT_EQ(sink.Writes(), 1u);
}

TEST(TextOutputTest, OtherOutputIsHeldUntilTheBufferIsFull) {
  testing_support::MemorySink sink;
  TextOutput output(&sink, Delivery::kWhenFull);
  const std::string line(100, 'x');
  std::string expected;
  while (expected.size() <= TextOutput::kBufferSize) {
    runtime::WriteText(output, line, 0);
    runtime::EndWrite(output);
    expected += line;
  }
  // The loop stops at the first total above kBufferSize, so exactly one full buffer has gone out,
  // even if that cuts a line, and the remainder waits for Flush.
  EXPECT_EQ(sink.Bytes(), expected.substr(0, TextOutput::kBufferSize));
  output.Flush();
  EXPECT_EQ(sink.Bytes(), expected);
}

TEST(TextOutputTest, FailedDeliveryRecordsOnceAndNeverResends) {
  runtime::TakeIoResult();
  testing_support::MemorySink sink;
  sink.FailAfter(3, EIO);
  TextOutput output(&sink, Delivery::kEachStatement);
  runtime::WriteText(output, "abcde", 0);
  runtime::EndWrite(output);
  EXPECT_EQ(runtime::TakeIoResult(), (runtime::IoResult{EIO, runtime::CodeOrigin::kSystem}));
  EXPECT_EQ(sink.Bytes(), "abc");
  runtime::WriteText(output, "fg", 0);
  runtime::EndWrite(output);
  EXPECT_EQ(runtime::TakeIoResult().code, EIO) << "a later write fails again";
  // Neither the "de" cut off by the first failure nor the later "fg" has reached the sink.
  EXPECT_EQ(sink.Bytes(), "abc");
}

TEST(TextOutputTest, UnopenedOutputRecords103) {
  runtime::TakeIoResult();
  TextOutput output(nullptr, Delivery::kWhenFull);
  runtime::WriteText(output, "ab", 0);
  runtime::EndWrite(output);
  EXPECT_EQ(runtime::TakeIoResult().code, 103);
}

}  // namespace
