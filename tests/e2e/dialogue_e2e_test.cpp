#include <gtest/gtest.h>

#include <string>

#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

using namespace testing_support;

struct GoldenCase {
  std::string name;
  std::string input;
  std::string output_utf8;
  int exit_code;
};

class GoldenRunTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRunTest, WritesExactBytes) {
  const GoldenCase& c = GetParam();
  RunOptions options;
  options.stdin_bytes = c.input;
  const RunResult run = RunCommand(TestPlatform().command, options);
  EXPECT_EQ(run.output, Cp932(c.output_utf8));
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.error_output, "");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, GoldenRunTest,
    testing::Values(GoldenCase{"One", "1\r\n", kAsk + kRows1, 0},
                    GoldenCase{"TwoThenOne", "2\r\n1\r\n", kAsk + kRows2 + kAsk + kRows1, 0},
                    GoldenCase{"ThreeThenOne", "3\r\n1\r\n", kAsk + kRows3 + kAsk + kRows1, 0},
                    GoldenCase{"Five", "5\r\n1\r\n", kAsk + kRows5 + kAsk + kRows1, 0},
                    GoldenCase{"Six", "6\r\n1\r\n", kAsk + kRows6 + kAsk + kRows1, 0},
                    GoldenCase{"FiveSpaceSeven", "5 7\r\n1\r\n", kAsk + kRows5 + kAsk + kRows1, 0},
                    GoldenCase{"EmptyLinesBefore", "\r\n\r\n\r\n2\r\n1\r\n",
                               kAsk + kRows2 + kAsk + kRows1, 0},
                    GoldenCase{"EndBeforeAnyToken", "", kAsk, 0},
                    GoldenCase{"OnlyBlankLines", "\r\n \r\n\t", kAsk, 0},
                    GoldenCase{"TabBefore", "\t3\r\n1\r\n", kAsk + kRows3 + kAsk + kRows1, 0},
                    GoldenCase{"EndAfterTwo", "2\r\n", kAsk + kRows2 + kAsk, 0},
                    GoldenCase{"EndMarker",
                               "2\r\n\x1A"
                               "5\r\n",
                               kAsk + kRows2 + kAsk, 0},
                    GoldenCase{"ZeroEnds", "0\r\n3\r\n", kAsk, 0},
                    GoldenCase{"NegativeEnds", "-5\r\n3\r\n", kAsk, 0},
                    GoldenCase{"HexThree", "$3\r\nx1\r\n", kAsk + kRows3 + kAsk + kRows1, 0},
                    GoldenCase{"CutAfter32Bytes", std::string(32, '0') + "7\r\n", kAsk, 0}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

TEST(LineRuleTest, LoneLfEndsALineOnlyWhereThePlatformSaysSo) {
  RunOptions options;
  options.stdin_bytes = "3\n1\n";
  const RunResult run = RunCommand(TestPlatform().command, options);
  // With the strict rule the whole input is one line, so the 1 is never read.
  const std::string expected =
      TestPlatform().lone_lf_ends_line ? kAsk + kRows3 + kAsk + kRows1 : kAsk + kRows3 + kAsk;
  EXPECT_EQ(run.output, Cp932(expected));
  EXPECT_EQ(run.exit_code, 0);
}

// Pipes handed over non-blocking: reads that find no input yet and writes that find the pipe
// full are waited out, and no byte is lost or doubled.
TEST(NonBlockingTest, EmptyAndFullPipesAreWaitedOut) {
  RunOptions options;
  options.stdin_bytes = "3\r\n20000\r\n1\r\n";
  options.nonblocking_pipes = true;
  options.stdin_delay = std::chrono::milliseconds(300);
  const RunResult run = RunCommand(TestPlatform().command, options);
  RunOptions plain;
  plain.stdin_bytes = options.stdin_bytes;
  const RunResult reference = RunCommand(TestPlatform().command, plain);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.error_output, "");
  ASSERT_GT(reference.output.size(), size_t{1} << 20);
  EXPECT_EQ(run.output.substr(0, Cp932(kAsk + kRows3).size()), Cp932(kAsk + kRows3));
  EXPECT_TRUE(run.output == reference.output) << "outputs of " << run.output.size() << " and "
                                              << reference.output.size() << " bytes differ";
}

std::vector<std::string> WithArguments(std::vector<std::string> arguments) {
  std::vector<std::string> command = TestPlatform().command;
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

bool IsAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7E || (c < 0x20 && c != '\n' && c != '\r')) return false;
  }
  return true;
}

// --help and --version answer in plain ASCII and end without reading any input.
TEST(CommandLineTest, HelpAndVersionAnswerWithoutTheDialogue) {
  const std::string line_end = TestPlatform().lone_lf_ends_line ? "\n" : "\r\n";
  RunOptions options;
  options.stdin_bytes = "3\r\n1\r\n";
  const RunResult help = RunCommand(WithArguments({"--help"}), options);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: bracket" + line_end)) << help.output;
  EXPECT_NE(help.output.find("  --version  show the version and exit" + line_end),
            std::string::npos);
  EXPECT_TRUE(IsAscii(help.output));

  const RunResult version = RunCommand(WithArguments({"--version"}), options);
  EXPECT_EQ(version.exit_code, 0);
  ASSERT_FALSE(TestPlatform().project_version.empty());
  EXPECT_TRUE(version.output.starts_with("bracket " + TestPlatform().project_version + line_end))
      << version.output;
  EXPECT_NE(version.output.find("License: MIT"), std::string::npos);
  EXPECT_TRUE(IsAscii(version.output));
  EXPECT_EQ(version.error_output, "");
}

// Any other argument is left unread: the dialogue runs as without it.
TEST(CommandLineTest, OtherArgumentsChangeNothing) {
  RunOptions options;
  options.stdin_bytes = "2\r\n1\r\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--frobnicate"}, {"5"}, {"x", "--help"}, {"-h"}}) {
    const RunResult run = RunCommand(WithArguments(arguments), options);
    EXPECT_EQ(run.output, Cp932(kAsk + kRows2 + kAsk + kRows1)) << arguments[0];
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(CommandLineTest, HelpThatCannotBeWrittenEndsWithExitCode1) {
  RunOptions options;
  options.stdout_path = "/dev/full";
  EXPECT_EQ(RunCommand(WithArguments({"--help"}), options).exit_code, 1);
}

TEST(FailureTest, LettersEndWithExitCode1AndNoRows) {
  RunOptions options;
  options.stdin_bytes = "abc\r\n1\r\n";
  const RunResult run = RunCommand(TestPlatform().command, options);
  EXPECT_EQ(run.exit_code, 1);
  const std::string ask = Cp932(kAsk);
  EXPECT_EQ(run.output.substr(0, ask.size()), ask);
  EXPECT_EQ(run.output.find(Cp932(kRows1)), std::string::npos);
}

}  // namespace
}  // namespace e2e
