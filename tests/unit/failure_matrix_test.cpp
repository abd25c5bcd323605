// A stream that fails at any byte: everything before the failure arrives once, in order, the
// failure is raised once and reported, and the run ends with exit code 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "dialogue/failure_report.h"
#include "memory_program.h"
#include "memory_stream.h"
#include "runtime/error_messages.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"

namespace {

using runtime::Delivery;

struct Outcome {
  int exit_code;
  std::string output;
  size_t failed_writes;
};

Outcome RunDialogueOn(testing_support::MemorySource& source, testing_support::MemorySink& sink,
                      Delivery delivery) {
  const int exit_code = testing_support::RunProgramOnMemory(source, sink, delivery);
  return {exit_code, sink.Bytes(), sink.FailedWrites()};
}

Outcome Normal(const std::string& input, Delivery delivery) {
  testing_support::MemorySource source(input);
  testing_support::MemorySink sink;
  return RunDialogueOn(source, sink, delivery);
}

class FailureMatrixTest : public testing::TestWithParam<Delivery> {};

TEST_P(FailureMatrixTest, OutputFailingAtEveryByte) {
  const std::string input = "6\r\n1\r\n";
  const Outcome normal = Normal(input, GetParam());
  ASSERT_EQ(normal.exit_code, 0);
  const size_t total = normal.output.size();
  for (size_t k = 0; k < total; ++k) {
    testing_support::MemorySource source(input);
    testing_support::MemorySink sink;
    sink.FailAfter(k, EPIPE);
    const Outcome run = RunDialogueOn(source, sink, GetParam());
    ASSERT_EQ(run.exit_code, 1) << "k = " << k;
    ASSERT_EQ(run.output, normal.output.substr(0, k)) << "k = " << k;
    // One failed delivery raised the failure, one more was the report's.
    ASSERT_EQ(run.failed_writes, 2u) << "k = " << k;
    ASSERT_EQ(runtime::PendingIoResult(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Deliveries, FailureMatrixTest,
                         testing::Values(Delivery::kEachStatement, Delivery::kWhenFull));

// What a run writes up to the read that fails: a prompt for each line read in full, the rows
// for each, and the prompt of the line being read.
TEST(FailureMatrixTest, InputFailingAtEveryByte) {
  const std::string lines[] = {"3\r\n", "2\r\n", "1\r\n"};
  const std::string input = lines[0] + lines[1] + lines[2];
  const std::string message = runtime::MessageForCode({EIO, runtime::CodeOrigin::kSystem});
  const std::string name = runtime::ExecutableFileName();
  for (size_t fail_at = 0; fail_at < input.size(); ++fail_at) {
    std::string read_so_far;
    size_t line = 0;
    while (read_so_far.size() + lines[line].size() <= fail_at) read_so_far += lines[line++];
    // Input that ends where the failure comes writes the same up to the read.
    const std::string expected = Normal(read_so_far, Delivery::kWhenFull).output;

    testing_support::MemorySource source(input, 1);
    source.FailAt(fail_at, EIO);
    testing_support::MemorySink sink;
    const Outcome run = RunDialogueOn(source, sink, Delivery::kWhenFull);
    ASSERT_EQ(run.exit_code, 1) << "fail at " << fail_at;
    ASSERT_EQ(run.output.substr(0, expected.size()), expected) << "fail at " << fail_at;
    // The report follows at once; its location is that of the read statement's check.
    const std::string report = run.output.substr(expected.size());
    const std::string head = dialogue::BuildReport("EInOutError", name, 0, message);
    const size_t digits = head.find("00000000");
    ASSERT_GT(report.size(), digits + 8);
    const uint32_t location =
        static_cast<uint32_t>(std::stoul(report.substr(digits, 8), nullptr, 16));
    EXPECT_EQ(report, dialogue::BuildReport("EInOutError", name, location, message) + "\r\n");
  }
}

}  // namespace
