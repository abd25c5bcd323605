// A failed read, write or close reports the operating system's code as what it is: the system's
// numbers overlap the runtime's own codes (errno 100, 101 and 106 on Linux are network errors,
// not a read past the end, a full disk or a bad number), and only a full disk is meant to read
// as the runtime's disk full.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "cp932.h"
#include "memory_stream.h"
#include "runtime/in_out_error.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace {

using testing_support::Utf8FromCp932;

struct SystemCodeCase {
  const char* name;
  int32_t system_code;
  int32_t reported_code;
  std::string message_utf8;
};

enum class Failing { kWrite, kClose, kRead };

// The failure the statement check raises after the stream failed with the case's code.
runtime::EInOutError FailureOf(Failing failing, int32_t system_code) {
  runtime::TakeIoResult();
  testing_support::MemorySink sink;
  testing_support::MemorySource source("12\r\n");
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  runtime::TextInput input(&source);
  switch (failing) {
    case Failing::kWrite:
      sink.FailAfter(0, system_code);
      runtime::WriteText(output, "rows", 0);
      runtime::EndWrite(output);
      break;
    case Failing::kClose:
      sink.FailClose(system_code);
      output.Close();
      break;
    case Failing::kRead:
      source.FailAt(0, system_code);
      runtime::ReadInteger(input);
      break;
  }
  try {
    runtime::CheckIo();
  } catch (const runtime::EInOutError& failure) {
    return failure;
  }
  return runtime::EInOutError("(nothing raised)", {}, nullptr);
}

void PrintTo(const SystemCodeCase& c, std::ostream* os) { *os << c.name; }

class SystemCodeTest : public testing::TestWithParam<SystemCodeCase> {};

TEST_P(SystemCodeTest, IsReportedAsWhatItIs) {
  const SystemCodeCase& c = GetParam();
  for (const Failing failing : {Failing::kWrite, Failing::kClose, Failing::kRead}) {
    const runtime::EInOutError failure = FailureOf(failing, c.system_code);
    EXPECT_EQ(Utf8FromCp932(failure.Message()), c.message_utf8)
        << "failing " << static_cast<int>(failing);
    EXPECT_EQ(failure.ErrorCode(), c.reported_code) << "failing " << static_cast<int>(failing);
    EXPECT_EQ(runtime::PendingIoResult(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SystemCodeTest,
    testing::Values(
        SystemCodeCase{"NetworkDown", ENETDOWN, ENETDOWN,
                       "I/O エラー (" + std::to_string(ENETDOWN) + ")"},
        SystemCodeCase{"NetworkUnreachable", ENETUNREACH, ENETUNREACH,
                       "I/O エラー (" + std::to_string(ENETUNREACH) + ")"},
        SystemCodeCase{"AlreadyConnected", EISCONN, EISCONN,
                       "I/O エラー (" + std::to_string(EISCONN) + ")"},
        SystemCodeCase{"ConnectionAborted", ECONNABORTED, ECONNABORTED,
                       "I/O エラー (" + std::to_string(ECONNABORTED) + ")"},
        SystemCodeCase{"ConnectionReset", ECONNRESET, ECONNRESET,
                       "I/O エラー (" + std::to_string(ECONNRESET) + ")"},
        SystemCodeCase{"BrokenPipe", EPIPE, EPIPE, "I/O エラー (" + std::to_string(EPIPE) + ")"},
        SystemCodeCase{"FullDisk", ENOSPC, runtime::kDiskFullCode, "ディスクがいっぱいです"},
        SystemCodeCase{"AccessDenied", EACCES, EACCES, "ファイルへのアクセスが拒否されました"}),
    [](const testing::TestParamInfo<SystemCodeCase>& info) { return info.param.name; });

// The runtime's own codes keep their rows beside the system's.
TEST(SystemCodeTest, TheRuntimesOwnCodesKeepTheirMessages) {
  runtime::TakeIoResult();
  testing_support::MemorySource source("12ab\r\n");
  runtime::TextInput input(&source);
  runtime::ReadInteger(input);
  try {
    runtime::CheckIo();
    FAIL() << "a bad number must raise";
  } catch (const runtime::EInOutError& failure) {
    EXPECT_EQ(Utf8FromCp932(failure.Message()), "入力値が数値ではありません");
    EXPECT_EQ(failure.ErrorCode(), runtime::kInvalidNumberCode);
  }
}

}  // namespace
