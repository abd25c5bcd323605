/*
 * Runs the whole dialogue in memory: a source supplies the typed bytes, a sink collects the
 * output, and the tests compare exit code and bytes with prompts and rows converted to code page
 * 932. RunOnMemory makes the streams for the simple cases. The tests that fail the close or pad
 * the labels build their own, since the sink or the options must be set before the run starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "bracket_rows.h"
#include "cp932.h"
#include "dialogue/program.h"
#include "expected_rows.h"
#include "memory_program.h"
#include "memory_stream.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_input.h"

namespace {

using testing_support::Cp932;

struct RunOutcome {
  int exit_code;
  std::string output;
};

RunOutcome RunOnMemory(const std::string& input_bytes) {
  testing_support::MemorySource source(input_bytes);
  testing_support::MemorySink sink;
  const int exit_code = testing_support::RunProgramOnMemory(source, sink);
  return {exit_code, sink.Bytes()};
}

const std::string kAsk = Cp932(testing_support::kAsk);

TEST(DialogueTest, AsksUntilOneAndDrawsEachValue) {
  // The -4 draws nothing and ends the run with success: had the dialogue gone on, a third prompt
  // would follow the second.
  const RunOutcome run = RunOnMemory("2\r\n-4\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, kAsk + Cp932(testing_support::kRows2) + kAsk);
}

TEST(DialogueTest, InvalidTokenEndsWithFailureAndNoRows) {
  const RunOutcome run = RunOnMemory("1\x82\r\n");
  EXPECT_EQ(run.exit_code, 1);
  // Only the start is compared, so the text that reports the failure stays free to change.
  EXPECT_EQ(run.output.substr(0, kAsk.size()), kAsk);
  EXPECT_EQ(run.output.find("1\r\n"), std::string::npos);
  EXPECT_EQ(runtime::PendingIoResult(), 0) << "the check clears what it raised";
}

// The output is closed once, after everything was delivered, and a close that fails, as some
// file systems report a lost write only then, ends the run with exit code 1 and nothing more.
TEST(DialogueTest, OutputIsClosedAfterTheLastByteAndAFailedCloseFails) {
  for (const runtime::Delivery delivery :
       {runtime::Delivery::kEachStatement, runtime::Delivery::kWhenFull}) {
    for (const int32_t close_error : {0, 5}) {
      testing_support::MemorySource source("3\r\n1\r\n");
      testing_support::MemorySink sink;
      sink.FailClose(close_error);
      const int exit_code = testing_support::RunProgramOnMemory(source, sink, delivery);
      const std::string expected =
          kAsk + Cp932(testing_support::kRows3) + kAsk + Cp932(testing_support::kRows1);
      EXPECT_EQ(exit_code, close_error == 0 ? 0 : 1) << "close error " << close_error;
      EXPECT_EQ(sink.Bytes(), expected) << "close error " << close_error;
      EXPECT_EQ(sink.Closes(), 1u);
      // This matters for kWhenFull, where rows may still be held when the dialogue ends: they must
      // reach the sink before it is closed.
      EXPECT_EQ(sink.BytesWhenClosed(), expected.size()) << "closed before the last delivery";
      EXPECT_EQ(runtime::PendingIoResult(), 0);
    }
  }
}

// Padded labels follow each bracket's own longest label, in the dialogue and for numbers on the
// command line alike; without padding every bracket has the standard rows.
TEST(DialogueTest, PaddedLabelsFitEachBracket) {
  using testing_support::BracketRows;
  for (const bool pad_labels : {false, true}) {
    runtime::TakeIoResult();
    // The 3 between the two large brackets shows that a width is worked out anew each time and not
    // carried over.
    testing_support::MemorySource source("513\r\n3\r\n1025\r\n1\r\n");
    testing_support::MemorySink sink;
    runtime::TextOutput output(&sink, runtime::Delivery::kWhenFull);
    runtime::TextInput input(&source);
    input.Tie(&output);
    dialogue::ProgramStreams streams{input, output};
    streams.pad_labels = pad_labels;
    EXPECT_EQ(dialogue::RunProgram(streams), 0);
    // 513 entrants reach depth bit_width(512) = 10, so the longest label has 11 bytes with its
    // leading space; 1025 reach depth 11 and need 12.
    const int wide = pad_labels ? 11 : 10;
    const int wider = pad_labels ? 12 : 10;
    EXPECT_TRUE(sink.Bytes() ==
                kAsk + Cp932(BracketRows(513, wide)) + kAsk + Cp932(testing_support::kRows3) +
                    kAsk + Cp932(BracketRows(1025, wider)) + kAsk + Cp932(testing_support::kRows1))
        << "dialogue, padded: " << pad_labels;

    testing_support::MemorySink numbers_sink;
    runtime::TextOutput numbers_output(&numbers_sink, runtime::Delivery::kWhenFull);
    dialogue::ProgramStreams numbers{input, numbers_output};
    numbers.pad_labels = pad_labels;
    EXPECT_EQ(dialogue::DrawBrackets(numbers, {513, 3, 1025}), 0);
    // Brackets drawn from numbers have no prompts; an empty line stands between two of them and
    // none after the last.
    EXPECT_TRUE(numbers_sink.Bytes() ==
                Cp932(BracketRows(513, wide) + "\r\n" + testing_support::kRows3 + "\r\n" +
                      BracketRows(1025, wider)))
        << "numbers, padded: " << pad_labels;
  }
}

}  // namespace
