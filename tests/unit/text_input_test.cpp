#include "runtime/text_input.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_stream.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_output.h"
#include "scripted_source.h"

namespace {

// Peek gives a negative number at the end and leaves the byte in place otherwise, so the loop
// needs Advance to move on. The byte stays an int until after the end test, which keeps values
// from 0x80 up distinct from the end. An 0x1A in the data stops the loop too, as it counts as the
// end.
std::string Rest(runtime::TextInput& input) {
  std::string rest;
  for (int byte = input.Peek(); byte >= 0; byte = input.Peek()) {
    rest += static_cast<char>(byte);
    input.Advance();
  }
  return rest;
}

// Input over fixed bytes, tied to an output as the program's standard streams are, so that
// every refill first delivers the output.
struct TiedInput {
  TiedInput(const std::string& bytes, size_t chunk)
      : source(bytes, chunk), output(&sink, runtime::Delivery::kEachStatement), input(&source) {
    input.Tie(&output);
  }
  testing_support::MemorySource source;
  testing_support::MemorySink sink;
  runtime::TextOutput output;
  runtime::TextInput input;
};

struct ReadCase {
  std::string name;
  std::string input;
  int32_t value;
  // The code pending after both ReadInteger and SkipLine: 0 for none, 106 for a token that isn't a
  // number.
  int32_t pending;
  std::string rest_after_skip;
};

class ReadIntegerTest : public testing::TestWithParam<ReadCase> {
 protected:
  // Drops a code left by an earlier test, which would otherwise be taken for this case's own.
  void SetUp() override { runtime::TakeIoResult(); }
};

TEST_P(ReadIntegerTest, ReadsTokenThenSkipsLine) {
  const ReadCase& c = GetParam();
  // One byte per read, so every boundary between reads is crossed as well.
  for (size_t chunk : {size_t{1}, SIZE_MAX}) {
    TiedInput tied(c.input, chunk);
    EXPECT_EQ(runtime::ReadInteger(tied.input), c.value);
    runtime::SkipLine(tied.input);
    EXPECT_EQ(runtime::TakeIoResult().code, c.pending);
    EXPECT_EQ(Rest(tied.input), c.rest_after_skip) << "pieces of " << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIntegerTest,
    testing::Values(ReadCase{"Plain", "3\r\n4\r\n", 3, 0, "4\r\n"},
                    ReadCase{"RestOfLineDiscarded", "5 7\r\n1\r\n", 5, 0, "1\r\n"},
                    ReadCase{"EmptyLinesSkipped", "\r\n\r\n\r\n6\r\nx", 6, 0, "x"},
                    ReadCase{"ControlBytesSkipped", "\t\x01\x7F", 0, 106, ""},
                    ReadCase{"TabBefore", "\t8\r\n9", 8, 0, "9"},
                    ReadCase{"EndBeforeToken", " \r\n ", 0, 0, ""}, ReadCase{"Empty", "", 0, 0, ""},
                    ReadCase{"EndMarkerBeforeToken",
                             "\r\n\x1A"
                             "5\r\n",
                             0, 0, ""},
                    ReadCase{"EndMarkerEndsToken",
                             "12\x1A"
                             "34",
                             12, 0, ""},
                    ReadCase{"TokenAtEnd", "42", 42, 0, ""},
                    ReadCase{"Letters", "abc\r\n2\r\n", 0, 106, "2\r\n"},
                    ReadCase{"DigitsThenLetters", "12ab\r\n", 0, 106, ""},
                    ReadCase{"BadTokenLineReadToItsEnd", "zz y\r\n3\r\n", 0, 106, "3\r\n"},
                    ReadCase{"DigitsSpaceLetters", "12 ab\r\n", 12, 0, ""},
                    ReadCase{"CodePage932Bytes", "\x82\x50\r\n1", 0, 106, "1"},
                    ReadCase{"CutAfter32Bytes", std::string(32, '0') + "7\r\n1\r\n", 0, 0, "1\r\n"},
                    ReadCase{"ThirtyThirdByteStays", std::string(31, '0') + "1x\r\n", 1, 0, ""},
                    ReadCase{"Exactly32Bytes", std::string(31, '0') + "9\r\nz", 9, 0, "z"},
                    ReadCase{"LoneLfEndsLine", "4\n5\r\n6", 4, 0, "5\r\n6"},
                    ReadCase{"RestOfLfLineDiscarded", "4 x\n5\n", 4, 0, "5\n"},
                    ReadCase{"CrWithoutLf", "4\r5\r\n", 4, 0, "5\r\n"},
                    ReadCase{"HexToken", "$1F\r\n", 31, 0, ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

struct SkipCase {
  std::string input;
  std::string rest;
};

class SkipLineTest : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipLineTest, StopsAfterLineEnd) {
  const SkipCase& c = GetParam();
  TiedInput tied(c.input, 1);
  runtime::SkipLine(tied.input);
  EXPECT_EQ(Rest(tied.input), c.rest);
}

// A line ends at CR LF, a lone LF or a lone CR; an LF after the CR belongs to its line end, a CR
// after an LF starts the next line.
INSTANTIATE_TEST_SUITE_P(LineEnds, SkipLineTest,
                         testing::Values(SkipCase{"ab\r\ncd", "cd"},
                                         SkipCase{"ab\ncd\r\nef", "cd\r\nef"},
                                         SkipCase{"ab\rcd", "cd"}, SkipCase{"ab\n\rcd", "\rcd"},
                                         SkipCase{"\r\r\n", "\r\n"}, SkipCase{"\n\r\n", "\r\n"},
                                         SkipCase{"\r\n\n", "\n"}, SkipCase{"no end", ""},
                                         SkipCase{"ab\x1A\r\ncd", ""}, SkipCase{"ab\x1A\ncd", ""}));

TEST(TextInputTest, EndOfInputStaysOnceReached) {
  testing_support::MemorySource source(
      "\x1A"
      "7\r\n");
  runtime::TextInput input(&source);
  EXPECT_EQ(runtime::ReadInteger(input), 0);
  EXPECT_EQ(input.Peek(), -1);
  EXPECT_EQ(runtime::ReadInteger(input), 0);

  testing_support::MemorySource empty("");
  runtime::TextInput drained(&empty);
  EXPECT_EQ(drained.Peek(), -1);
  EXPECT_EQ(drained.Peek(), -1);
  EXPECT_EQ(empty.Reads(), 1u) << "the end is remembered, not asked again";
  EXPECT_EQ(runtime::TakeIoResult().code, 0);
}

TEST(TextInputTest, UnopenedSourceRecords104AndReadsAsEnd) {
  runtime::TakeIoResult();
  runtime::TextInput input(nullptr);
  EXPECT_EQ(runtime::ReadInteger(input), 0);
  runtime::SkipLine(input);
  EXPECT_EQ(runtime::TakeIoResult().code, 104);
}

TEST(TextInputTest, FailedReadRecordsItsCodeAndEndsInput) {
  runtime::TakeIoResult();
  testing_support::MemorySource source("12345\r\n");
  source.FailAt(3, 5);
  runtime::TextInput input(&source);
  EXPECT_EQ(runtime::ReadInteger(input), 123);
  runtime::SkipLine(input);
  EXPECT_EQ(runtime::TakeIoResult(), (runtime::IoResult{5, runtime::CodeOrigin::kSystem}));
  EXPECT_EQ(input.Peek(), -1);
  EXPECT_EQ(runtime::TakeIoResult().code, 0) << "a failure is recorded once";
}

TEST(TextInputTest, TiedOutputIsDeliveredBeforeWaitingForInput) {
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kWhenFull);
  testing_support::MemorySource source("1\r\n", 1);
  runtime::TextInput input(&source);
  input.Tie(&output);
  runtime::WriteText(output, "prompt", 0);
  runtime::EndWrite(output);
  EXPECT_EQ(sink.Bytes(), "") << "held while nothing waits";
  EXPECT_EQ(runtime::ReadInteger(input), 1);
  EXPECT_EQ(sink.Bytes(), "prompt");
}

TEST(TextInputTest, FailedDeliveryOfTiedOutputFailsTheReadWithoutWaiting) {
  runtime::TakeIoResult();
  testing_support::MemorySink sink;
  sink.FailAfter(0, 32);
  runtime::TextOutput output(&sink, runtime::Delivery::kWhenFull);
  testing_support::MemorySource source("5\r\n");
  runtime::TextInput input(&source);
  input.Tie(&output);
  runtime::WriteText(output, "prompt", 0);
  runtime::EndWrite(output);
  EXPECT_EQ(runtime::ReadInteger(input), 0);
  runtime::SkipLine(input);
  EXPECT_EQ(runtime::TakeIoResult().code, 32);
  EXPECT_EQ(source.Reads(), 0u);
  EXPECT_EQ(runtime::ReadInteger(input), 5) << "the input itself has not ended";
}

using testing_support::ScriptedSource;

// A CR that is the last byte to have come ends its line at once: SkipLine does not wait for
// the byte after it, and an LF that comes later is skipped by the next read like any byte of
// 0x20 or below. Where the source has the next byte, the end or a failure at
// hand, the LF belongs to the line end as ever.
TEST(SkipLineTest, CrThatCameLastEndsTheLineWithoutWaiting) {
  struct Case {
    const char* name;
    bool next_ready;
    std::string next;
    int32_t next_error;
    size_t reads_after_skip;
    int32_t second;        // what the next ReadInteger gives
    int32_t second_error;  // and records
    std::string rest;
  };
  const Case cases[] = {
      {"LfComesLater", false, "\n5\r\nx", 0, 1, 5, 0, "x"},
      {"LfThere", true, "\n5\r\nx", 0, 2, 5, 0, "x"},
      {"NextLineThere", true, "7\r\nx", 0, 2, 7, 0, "x"},
      {"FailureComesLater", false, "", 5, 1, 0, 5, ""},
      {"FailureThere", true, "", 5, 2, 0, 0, ""},
      {"EndComesLater", false, "", 0, 1, 0, 0, ""},
      {"EndThere", true, "", 0, 2, 0, 0, ""},
  };
  for (const Case& c : cases) {
    runtime::TakeIoResult();
    ScriptedSource source({{"3\r", true}, {c.next, c.next_ready, false, c.next_error}});
    runtime::TextInput input(&source);
    EXPECT_EQ(runtime::ReadInteger(input), 3) << c.name;
    runtime::SkipLine(input);
    EXPECT_EQ(source.Reads(), c.reads_after_skip) << c.name;
    EXPECT_EQ(source.Waits(), 0u) << c.name << ": SkipLine waited";
    // A failure that is there when the line ends is the line's; one that comes later, the
    // next read's.
    EXPECT_EQ(runtime::TakeIoResult().code, c.next_error == 0 || !c.next_ready ? 0 : c.next_error)
        << c.name;
    EXPECT_EQ(runtime::ReadInteger(input), c.second) << c.name;
    EXPECT_EQ(runtime::TakeIoResult().code, c.second_error) << c.name;
    runtime::SkipLine(input);
    EXPECT_EQ(Rest(input), c.rest) << c.name;
  }
}

}  // namespace
