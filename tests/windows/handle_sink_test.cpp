// The Windows handle sink against a double of WriteFile, and on a real pipe; built with
// MinGW-w64 and run under Wine.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/program.h"
#include "memory_stream.h"
#include "piped_program.h"
#include "runtime/handle_sink_win32.h"
#include "runtime/in_out_error.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace {

// What the double of WriteFile does with each call: takes at most `accept` bytes of it (the
// first `accept_first` only, on the first call), or fails with `error` when that is set. A
// sink that calls it more than kCallLimit times gets ERROR_INVALID_FUNCTION, so that a sink
// that would try for ever stops and shows it.
struct WriteScript {
  DWORD accept_first = MAXDWORD;
  DWORD accept = MAXDWORD;
  DWORD error = NO_ERROR;
  int calls = 0;
  std::string taken;
};
constexpr int kCallLimit = 100;
WriteScript script;

BOOL ScriptedWriteFile(HANDLE /*handle*/, const void* data, DWORD size, DWORD* written) {
  ++script.calls;
  *written = 0;
  if (script.calls > kCallLimit) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  if (script.error != NO_ERROR) {
    SetLastError(script.error);
    return FALSE;
  }
  const DWORD limit = script.calls == 1 ? script.accept_first : script.accept;
  *written = size < limit ? size : limit;
  script.taken.append(static_cast<const char*>(data), *written);
  return TRUE;
}

class HandleSinkTest : public testing::Test {
 protected:
  void SetUp() override {
    script = WriteScript{};
    runtime::TakeIoResult();
  }
  runtime::HandleSink sink_{nullptr, ScriptedWriteFile};
};

TEST_F(HandleSinkTest, ShortWritesAreFinished) {
  script.accept_first = 2;
  script.accept = 2;
  const runtime::WriteOutcome outcome = sink_.Write("abcde", 5);
  EXPECT_EQ(outcome.written, 5u);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(script.taken, "abcde");
  EXPECT_EQ(script.calls, 3);
}

// A writer that takes nothing and reports nothing is a failure at once, never retried for ever
// nor taken as done; it reads as a full disk.
TEST_F(HandleSinkTest, WriteThatTakesNothingIsAFailure) {
  for (const DWORD first : {DWORD{0}, DWORD{3}}) {
    script = WriteScript{};
    script.accept_first = first;
    script.accept = 0;
    const runtime::WriteOutcome outcome = sink_.Write("abcde", 5);
    EXPECT_EQ(outcome.written, first);
    EXPECT_NE(outcome.error, 0) << "taking " << first << " then nothing";
    EXPECT_LE(script.calls, 2) << "taking " << first << " then nothing";
    runtime::RecordSystemError(outcome.error);
    EXPECT_EQ(runtime::TakeIoResult(), runtime::IoResult{runtime::kDiskFullCode});
  }
}

TEST_F(HandleSinkTest, FailedWriteGivesItsCode) {
  script.error = ERROR_ACCESS_DENIED;
  const runtime::WriteOutcome outcome = sink_.Write("abc", 3);
  EXPECT_EQ(outcome.written, 0u);
  EXPECT_EQ(outcome.error, static_cast<int32_t>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(runtime::IsGoneReaderCode(outcome.error));
}

// Windows reports a pipe whose reader has closed it as ERROR_NO_DATA; one being closed, and
// Wine's closed pipe, give the other two.
class GoneReaderTest : public testing::TestWithParam<DWORD> {
 protected:
  void SetUp() override {
    script = WriteScript{};
    runtime::TakeIoResult();
  }
};

TEST_P(GoneReaderTest, PipeWithoutItsReaderIsAGoneReader) {
  script.error = GetParam();
  runtime::HandleSink sink(nullptr, ScriptedWriteFile);
  const runtime::WriteOutcome outcome = sink.Write("abc", 3);
  EXPECT_EQ(outcome.error, static_cast<int32_t>(GetParam()));
  EXPECT_TRUE(runtime::IsGoneReaderCode(outcome.error));
}

// Numbers for a reader that has gone end quietly, as a filter does; the dialogue reports it.
TEST_P(GoneReaderTest, NumbersEndQuietlyAndTheDialogueReports) {
  for (const bool dialogue : {false, true}) {
    script = WriteScript{};
    script.error = GetParam();
    runtime::HandleSink sink(nullptr, ScriptedWriteFile);
    testing_support::PipedProgram program(&sink, "3\r\n1\r\n");
    dialogue::ProgramStreams& streams = program.Streams();
    const int exit_code =
        dialogue ? dialogue::RunProgram(streams) : dialogue::DrawBrackets(streams, {5});
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(program.ErrorBytes().empty(), !dialogue) << (dialogue ? "dialogue" : "numbers");
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, GoneReaderTest,
                         testing::Values(ERROR_NO_DATA, ERROR_BROKEN_PIPE,
                                         ERROR_PIPE_NOT_CONNECTED));

// GetLastError's codes overlap the runtime's own as errno's do: only a full disk is the
// runtime's disk full; 100, 101 and 106 are reported as the system's codes they are.
struct SystemCodeCase {
  DWORD error;
  int32_t reported_code;
  std::string message;  // code page 932
};

class SystemCodeTest : public testing::TestWithParam<SystemCodeCase> {};

TEST_P(SystemCodeTest, FailedWriteIsReportedAsWhatItIs) {
  const SystemCodeCase& c = GetParam();
  script = WriteScript{};
  script.error = c.error;
  runtime::TakeIoResult();
  runtime::HandleSink sink(nullptr, ScriptedWriteFile);
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  runtime::WriteText(output, "rows", 0);
  runtime::EndWrite(output);
  try {
    runtime::CheckIo();
    FAIL() << "the check must raise";
  } catch (const runtime::EInOutError& failure) {
    EXPECT_EQ(failure.ErrorCode(), c.reported_code) << c.error;
    EXPECT_EQ(failure.Message(), c.message) << c.error;
  }
}

// "I/O エラー (" and the code, as the runtime writes a code of no row of its table.
std::string OtherError(int code) {
  return "I/O \x83\x47\x83\x89\x81\x5B (" + std::to_string(code) + ")";
}
// "ディスクがいっぱいです"
const std::string kDiskFull =
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7";

INSTANTIATE_TEST_SUITE_P(Codes, SystemCodeTest,
                         testing::Values(SystemCodeCase{ERROR_DISK_FULL, 101, kDiskFull},
                                         SystemCodeCase{ERROR_HANDLE_DISK_FULL, 101, kDiskFull},
                                         SystemCodeCase{100, 100, OtherError(100)},
                                         SystemCodeCase{101, 101, OtherError(101)},
                                         SystemCodeCase{106, 106, OtherError(106)},
                                         SystemCodeCase{ERROR_NO_DATA, 232, OtherError(232)}));

TEST(RealPipeTest, PipeWhoseReaderClosedIsAGoneReader) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  CloseHandle(read_end);
  runtime::HandleSink sink(write_end);
  const runtime::WriteOutcome outcome = sink.Write("abc", 3);
  EXPECT_EQ(outcome.written, 0u);
  EXPECT_TRUE(runtime::IsGoneReaderCode(outcome.error)) << outcome.error;
  EXPECT_EQ(sink.Close(), 0);
}

}  // namespace
