// How a run ends when a write fails: a reader that has gone ends a run with numbers quietly,
// as a filter does; the dialogue reports it, and every other failure is reported by all runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "dialogue/program.h"
#include "memory_stream.h"
#include "piped_program.h"
#include "runtime/error_messages.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"

namespace {

using runtime::GoneReader;

enum class Run { kDialogue, kNumbers, kQuietBody };

struct EndCase {
  std::string name;
  Run run;
  size_t fail_after;  // bytes the output takes before every write fails
  int32_t code;       // of the failing writes
  bool reported;
};

class FailedWriteTest : public testing::TestWithParam<EndCase> {};

TEST_P(FailedWriteTest, IsReportedUnlessAQuietRunsReaderHasGone) {
  const EndCase& c = GetParam();
  runtime::TakeIoResult();
  testing_support::MemorySink sink;
  sink.FailAfter(c.fail_after, c.code);
  testing_support::PipedProgram program(&sink, "3000\r\n1\r\n");
  dialogue::ProgramStreams& streams = program.Streams();
  runtime::TextOutput& output = program.Output();
  int exit_code = -1;
  switch (c.run) {
    case Run::kDialogue:
      exit_code = dialogue::RunProgram(streams);
      break;
    case Run::kNumbers:
      exit_code = dialogue::DrawBrackets(streams, {3000});
      break;
    case Run::kQuietBody:
      exit_code = dialogue::RunToEnd(streams, GoneReader::kQuiet, [&] {
        runtime::WriteText(output, "held until the end", 0);
        runtime::EndWrite(output);
        runtime::CheckIo();
        return 0;
      });
      break;
  }
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(sink.Bytes().size(), c.fail_after);
  EXPECT_EQ(runtime::PendingIoResult(), 0);
  if (c.reported) {
    // The report was tried on the output, then went to standard error.
    EXPECT_EQ(sink.FailedWrites(), 2u);
    const runtime::IoResult result = c.code == ENOSPC
                                         ? runtime::IoResult{runtime::kDiskFullCode}
                                         : runtime::IoResult{c.code, runtime::CodeOrigin::kSystem};
    EXPECT_NE(program.ErrorBytes().find(runtime::MessageForCode(result)), std::string::npos)
        << program.ErrorBytes();
  } else {
    EXPECT_EQ(sink.FailedWrites(), 1u);
    EXPECT_EQ(program.ErrorBytes(), "");
  }
}

// A bracket for 3000 is several times the 64 KiB buffer, so that the write fails either in the
// body or, where the first delivery goes through, at a later one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWriteTest,
    testing::Values(EndCase{"DialogueReaderGone", Run::kDialogue, 0, EPIPE, true},
                    EndCase{"DialogueReaderGoneLater", Run::kDialogue, 70000, EPIPE, true},
                    EndCase{"NumbersReaderGone", Run::kNumbers, 0, EPIPE, false},
                    EndCase{"NumbersReaderGoneLater", Run::kNumbers, 70000, EPIPE, false},
                    EndCase{"NumbersFullDisk", Run::kNumbers, 70000, ENOSPC, true},
                    EndCase{"NumbersOtherFailure", Run::kNumbers, 0, EIO, true},
                    EndCase{"ReaderGoneAtTheLastDelivery", Run::kQuietBody, 0, EPIPE, false},
                    EndCase{"FullDiskAtTheLastDelivery", Run::kQuietBody, 0, ENOSPC, true}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

}  // namespace
