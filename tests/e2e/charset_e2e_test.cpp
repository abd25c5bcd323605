// The set names both builds know: each works on both and writes the same bytes, on Windows
// what the POSIX build writes, and every name of a set what its cpNNNN name writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"

namespace {

using e2e::RunCommand;
using e2e::RunOptions;
using e2e::RunResult;
using e2e::TestPlatform;
using testing_support::InCharset;
using testing_support::kShownRows5;

struct NameCase {
  std::string name;
  std::string code_page_name;  // cpNNNN of the same set
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> Command(const std::vector<std::string>& start,
                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> command = start;
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

class CharsetNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(CharsetNameTest, WritesWhatThePosixBuildWrites) {
  const NameCase& c = GetParam();
  ASSERT_FALSE(TestPlatform().native_program.empty()) << "--native-program=PATH is needed";
  // 17 has four "：" in a row; narrow boxes are filled, wide ones are not.
  for (const std::vector<std::string>& numbers :
       {std::vector<std::string>{"17"}, std::vector<std::string>{"--ambiguous-width=wide", "5"}}) {
    std::vector<std::string> arguments = {"--charset=" + c.name};
    arguments.insert(arguments.end(), numbers.begin(), numbers.end());
    const RunResult run = RunCommand(Command(TestPlatform().command, arguments), RunOptions{});
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.error_output;
    EXPECT_EQ(run.error_output, "") << c.name;
    EXPECT_GT(run.output.size(), 100u) << c.name;
    const RunResult native = RunCommand(Command({TestPlatform().native_program}, arguments), {});
    EXPECT_EQ(native.exit_code, 0) << c.name << ": " << native.error_output;
    EXPECT_EQ(run.output, native.output) << c.name << " " << numbers.back();
    // Every name of a set, its cpNNNN name among them, gives the same bytes on the POSIX build;
    // the Windows build is held to those bytes above, with fewer runs under Wine.
    if (TestPlatform().native_program != TestPlatform().program_path) continue;
    arguments.front() = "--charset=" + c.code_page_name;
    const RunResult by_number = RunCommand(Command(TestPlatform().command, arguments), {});
    EXPECT_EQ(by_number.exit_code, 0) << c.code_page_name << ": " << by_number.error_output;
    EXPECT_EQ(run.output, by_number.output) << c.name << " and " << c.code_page_name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CharsetNameTest,
    testing::Values(NameCase{"EUC-JP", "cp20932"}, NameCase{"euc_jp", "CP20932"},
                    NameCase{"windows-1252", "cp1252"}, NameCase{"Windows-1251", "cp1251"},
                    NameCase{"ASCII", "cp20127"}, NameCase{"US-ASCII", "cp20127"},
                    NameCase{"ISO-8859-1", "cp28591"}, NameCase{"latin1", "cp28591"},
                    NameCase{"ISO-8859-15", "cp28605"}, NameCase{"IBM437", "cp437"},
                    NameCase{"KOI8-R", "cp20866"}, NameCase{"GBK", "cp936"},
                    NameCase{"Big5", "cp950"}, NameCase{"EUC-KR", "cp949"},
                    NameCase{"UTF-8", "cp65001"}, NameCase{"Shift_JIS", "cp932"}),
    [](const testing::TestParamInfo<NameCase>& info) {
      std::string name;
      for (const char ch : info.param.name) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
          name += ch;
        }
      }
      return name;
    });

// A character the set lacks is one "?" a column: "：" takes two on a code page 932 console, and
// cp437 has no "：" (Windows would put its default character for it, one "?").
TEST(CharsetNameTest, MissingCharacterIsOneQuestionMarkAColumn) {
  const RunResult run = RunCommand(Command(TestPlatform().command, {"--charset=cp437", "5"}), {});
  EXPECT_EQ(run.exit_code, 0) << run.error_output;
  std::string expected = kShownRows5;
  for (size_t at = expected.find("："); at != std::string::npos; at = expected.find("：", at)) {
    expected.replace(at, std::string("：").size(), "??");
  }
  EXPECT_EQ(run.output, InCharset(expected, "CP437"));
}

}  // namespace
