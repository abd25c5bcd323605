#include <gtest/gtest.h>

#include <string>

#include "cp932.h"
#include "expected_rows.h"
#include "memory_program.h"
#include "runtime/memory_stream.h"
#include "runtime/pending_io_result.h"

namespace {

using testing_support::Cp932;

struct RunOutcome {
  int exit_code;
  std::string output;
};

RunOutcome RunOnMemory(const std::string& input_bytes) {
  runtime::MemorySource source(input_bytes);
  runtime::MemorySink sink;
  const int exit_code = testing_support::RunProgramOnMemory(source, sink);
  return {exit_code, sink.Bytes()};
}

const std::string kAsk = Cp932(testing_support::kAsk);

TEST(DialogueTest, AsksUntilOneAndDrawsEachValue) {
  const RunOutcome run = RunOnMemory("2\r\n-4\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, kAsk + Cp932(testing_support::kRows2) + kAsk);
}

TEST(DialogueTest, InvalidTokenEndsWithFailureAndNoRows) {
  const RunOutcome run = RunOnMemory("1\x82\r\n");
  EXPECT_EQ(run.exit_code, 1);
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
      runtime::MemorySource source("3\r\n1\r\n");
      runtime::MemorySink sink;
      sink.FailClose(close_error);
      const int exit_code = testing_support::RunProgramOnMemory(source, sink, delivery);
      const std::string expected =
          kAsk + Cp932(testing_support::kRows3) + kAsk + Cp932(testing_support::kRows1);
      EXPECT_EQ(exit_code, close_error == 0 ? 0 : 1) << "close error " << close_error;
      EXPECT_EQ(sink.Bytes(), expected) << "close error " << close_error;
      EXPECT_EQ(sink.Closes(), 1u);
      EXPECT_EQ(sink.BytesWhenClosed(), expected.size()) << "closed before the last delivery";
      EXPECT_EQ(runtime::PendingIoResult(), 0);
    }
  }
}

}  // namespace
