/*
 * Checks the wording of a failure report and how it reaches the output. A table of cases fixes the
 * built text byte for byte in CP932. The next test records an I/O result, lets the check raise it,
 * and reports it behind rows already written. The last runs the program on a sink that stops
 * taking bytes. The pending result lives outside the output object, so the later tests also check
 * that it is zero again.
 */
#include "dialogue/failure_report.h"

#include <gtest/gtest.h>

#include <string>

#include "cp932.h"
#include "memory_program.h"
#include "memory_stream.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"

namespace {

using testing_support::Cp932;

struct ReportCase {
  std::string name;
  std::string executable;
  uint32_t location;
  std::string message;
  // Converted with Cp932 before the comparison, whereas message is passed to BuildReport as it
  // stands.
  std::string expected_utf8;
};

class BuildReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(BuildReportTest, FillsTheTemplate) {
  const ReportCase& c = GetParam();
  EXPECT_EQ(dialogue::BuildReport("EInOutError", c.executable, c.location, c.message),
            Cp932(c.expected_utf8));
}

// The location is padded to eight upper-case hex digits, so 0xABCDEF gives 00ABCDEF. An empty
// message gets no full stop, and percent signs in the values come through as plain text.
INSTANTIATE_TEST_SUITE_P(
    Reports, BuildReportTest,
    testing::Values(
        ReportCase{"FullStopAdded", "bracket", 0x1A2B, Cp932("入力値が数値ではありません"),
                   "EInOutErrorがモジュール bracket の 00001A2B で発生しました。\n"
                   "入力値が数値ではありません."},
        ReportCase{"FullStopKept", "bracket.exe", 0xFFFFFFFF, "Done.",
                   "EInOutErrorがモジュール bracket.exe の FFFFFFFF で発生しました。\nDone."},
        ReportCase{"EmptyMessage", "b", 0, "",
                   "EInOutErrorがモジュール b の 00000000 で発生しました。\n"},
        ReportCase{"PercentInValues", "a%s%p%n%d", 0xABCDEF, "100% %s%n",
                   "EInOutErrorがモジュール a%s%p%n%d の 00ABCDEF で発生しました。\n"
                   "100% %s%n."}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST(ReportFailureTest, FollowsWhatWasWrittenAndEndsWithLineEnd) {
  testing_support::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kWhenFull);
  runtime::WriteText(output, "rows", 0);
  runtime::EndWrite(output);
  // The check raises whatever result is pending, so recording 106 stands in for a failed
  // operation.
  runtime::RecordIoResult(106);
  try {
    runtime::CheckIo();
    FAIL() << "the check must raise";
  } catch (const runtime::EInOutError& failure) {
    EXPECT_EQ(failure.ErrorCode(), 106);
    EXPECT_EQ(runtime::PendingIoResult(), 0);
    dialogue::ReportFailure(output, failure, 0x42);
  }
  output.Flush();
  const std::string& bytes = sink.Bytes();
  // "rows" and the final CR LF make 6 bytes; more means that something stands between them.
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 4), "rows");
  EXPECT_NE(bytes.find(Cp932(" の 00000042 で発生しました。\n入力値が数値ではありません.\r\n")),
            std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(RunProgramTest, FailingOutputStillEndsWithExitCode1) {
  for (size_t limit : {size_t{0}, size_t{5}, size_t{100}}) {
    testing_support::MemorySource source("3\r\n1\r\n");
    testing_support::MemorySink sink;
    sink.FailAfter(limit, 28);
    EXPECT_EQ(testing_support::RunProgramOnMemory(source, sink), 1) << limit;
    // Equality also shows that the run had more than 100 bytes to write.
    EXPECT_EQ(sink.Bytes().size(), limit);
    EXPECT_EQ(runtime::PendingIoResult(), 0);
  }
}

}  // namespace
