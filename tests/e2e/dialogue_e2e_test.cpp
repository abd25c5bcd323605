#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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

// A line ends at a lone LF, at CR LF (one line end) and at a lone CR, on every build, in pipes
// and files alike: each build writes these bytes for these lines.
struct LineRuleCase {
  std::string name;
  std::string input;
  std::string output_utf8;
};

void PrintTo(const LineRuleCase& c, std::ostream* os) { *os << c.name; }

class LineRuleTest : public testing::TestWithParam<LineRuleCase> {};

TEST_P(LineRuleTest, EndsALineAtLfCrLfOrCr) {
  const LineRuleCase& c = GetParam();
  RunOptions piped;
  piped.stdin_bytes = c.input;
  const RunResult run = RunCommand(TestPlatform().command, piped);
  EXPECT_EQ(run.output, Cp932(c.output_utf8)) << "from a pipe";
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.error_output, "");
  // The same lines in a file on standard input.
  char name[] = "/tmp/bracket-lines-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
  close(fd);
  std::vector<std::string> command = {"sh", "-c", "exec \"$@\" < \"$0\"", name};
  command.insert(command.end(), TestPlatform().command.begin(), TestPlatform().command.end());
  const RunResult from_file = RunCommand(command, {});
  std::remove(name);
  EXPECT_EQ(from_file.output, Cp932(c.output_utf8)) << "from a file";
  EXPECT_EQ(from_file.exit_code, 0);
}

const std::string kTwoThreeOne = kAsk + kRows2 + kAsk + kRows3 + kAsk + kRows1;

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineRuleTest,
    testing::Values(LineRuleCase{"Lf", "2\n3\n1\n", kTwoThreeOne},
                    LineRuleCase{"CrLf", "2\r\n3\r\n1\r\n", kTwoThreeOne},
                    LineRuleCase{"Cr", "2\r3\r1\r", kTwoThreeOne},
                    LineRuleCase{"Mixed", "2\n3\r\n1\r", kTwoThreeOne},
                    LineRuleCase{"LfWithoutTheLast", "2\n3\n1", kTwoThreeOne},
                    // The rest of each line is discarded up to its own end, not the next CR.
                    LineRuleCase{"RestOfLfLines", "2 9\n3 x\n1 7\n", kTwoThreeOne},
                    LineRuleCase{"RestOfMixedLines", "2 a\r3 b\n1 c\r\n", kTwoThreeOne},
                    // An LF then a CR are two line ends, and the empty line between is skipped.
                    LineRuleCase{"LfThenCr", "2\n\r3\n\r1", kTwoThreeOne},
                    LineRuleCase{"EmptyLfLines", "\n\n2\n\n3\n1\n", kTwoThreeOne},
                    // A bracket of LF lines that ends the dialogue only at its last line.
                    LineRuleCase{"LfUntilOne", "5\n6 7\n1\n5\n",
                                 kAsk + kRows5 + kAsk + kRows6 + kAsk + kRows1}),
    [](const testing::TestParamInfo<LineRuleCase>& info) { return info.param.name; });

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

// The program reading a pipe as the platform's own shell makes one. On Windows a Windows
// process feeds it, for a pipe that Wine hands over from the host cannot tell what it holds.
std::vector<std::string> CommandOnPlatformPipe() {
  const Platform& platform = TestPlatform();
  if (platform.missing_handle_launcher.empty()) return platform.command;
  std::vector<std::string> command = platform.missing_handle_launcher;
  command.push_back("pipe");
  command.push_back(platform.command.back());
  return command;
}

// A CR or an LF that is the last byte to have come ends its line: the bracket and the next
// prompt come while the writer still holds the pipe open, and the program then waits for more
// until the pipe closes.
TEST(HeldPipeTest, LastLineEndEndsItsLineWhileThePipeStaysOpen) {
  if (TestPlatform().is_windows && TestPlatform().missing_handle_launcher.empty()) {
    GTEST_SKIP() << "no launcher to give the Windows program a pipe of its own";
  }
  struct Case {
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"3\r", kAsk + kRows3 + kAsk},
      {"3\r5\r", kAsk + kRows3 + kAsk + kRows5 + kAsk},
      {"3\n", kAsk + kRows3 + kAsk},
      {"3\n5\r\n", kAsk + kRows3 + kAsk + kRows5 + kAsk},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.stdin_bytes = c.input;
    options.stdin_open_until_output = Cp932(c.output);
    // Held at most that long: a program that waits for the byte after the line end shows its
    // bracket only when the pipe closes.
    options.stdin_hold_open = std::chrono::seconds(10);
    const RunResult run = RunCommand(CommandOnPlatformPipe(), options);
    EXPECT_EQ(run.output_at_stdin_close, Cp932(c.output))
        << "before the pipe closed, " << c.input.size() << " bytes";
    EXPECT_TRUE(run.running_at_stdin_close) << "the program must wait for more input";
    EXPECT_EQ(run.output, Cp932(c.output));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.error_output, "");
  }
}

bool IsAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7E || (c < 0x20 && c != '\n' && c != '\r')) return false;
  }
  return true;
}

// The input every command-line case is given; what the program leaves unread follows its
// output, for a shell reads it out after the program has ended.
const std::string kCommandLineInput = "3\r\n1\r\n";

struct ArgumentCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string output;  // standard output, exact bytes
  std::string error;   // the problem on the first line of standard error; empty for none
  int exit_code;
  bool reads_input = false;
  const char* needs_charset = nullptr;  // a set that must be there, for the case to run
  // When set, standard output is exactly that of a run with these arguments alone.
  std::vector<std::string> same_output_as = {};
};

// Stands in a case's problem for the line after the refusal of a name of no set, which tells
// where the names are on each platform.
const std::string kWhereNamesAre = "(where the names are)";

// The lines of a usage error; a problem of two lines has them apart with "\n".
std::string Usage(const std::string& problem) {
  const std::string& line_end = TestPlatform().text_line_end;
  std::string lines = problem;
  if (const size_t at = lines.find(kWhereNamesAre); at != std::string::npos) {
    lines.replace(at, kWhereNamesAre.size(),
                  TestPlatform().is_windows
                      ? "The sets are named in 'man bracket' and README.txt; cpNNN names any "
                        "code page this system has."
                      : "The sets are named in 'man bracket'; 'iconv -l' lists the others this "
                        "system has.");
  }
  for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2)) {
    lines.replace(at, 1, line_end);
  }
  return "bracket: " + lines + line_end + "Try 'bracket --help' for more information." + line_end;
}

class ArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, GivesExactOutputErrorAndExitCode) {
  const ArgumentCase& c = GetParam();
  if (c.needs_charset != nullptr && !HasCharset(c.needs_charset)) {
    GTEST_SKIP() << "iconv has no " << c.needs_charset;
  }
  const auto run_with = [](const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"sh", "-c", "\"$@\"; status=$?; cat; exit $status", "sh"};
    const std::vector<std::string> program = WithArguments(arguments);
    command.insert(command.end(), program.begin(), program.end());
    RunOptions options;
    options.stdin_bytes = kCommandLineInput;
    return RunCommand(command, options);
  };
  const RunResult run = run_with(c.arguments);
  EXPECT_EQ(run.exit_code, c.exit_code);
  if (c.same_output_as.empty()) {
    EXPECT_EQ(run.output, c.output + (c.reads_input ? "" : kCommandLineInput));
  } else {
    const RunResult alone = run_with(c.same_output_as);
    EXPECT_EQ(alone.exit_code, 0);
    EXPECT_GT(alone.output.size(), kCommandLineInput.size()) << "the run alone wrote nothing";
    EXPECT_EQ(run.output, alone.output);
  }
  EXPECT_EQ(run.error_output, c.error.empty() ? "" : Usage(c.error));
}

// A case whose output is that of a run with `alone` as its only arguments.
ArgumentCase SameAs(std::string name, std::vector<std::string> arguments,
                    std::vector<std::string> alone) {
  ArgumentCase c{std::move(name), std::move(arguments), "", "", 0};
  c.same_output_as = std::move(alone);
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ArgumentTest,
    testing::Values(
        ArgumentCase{"Decimal", {"5"}, Cp932(kRows5), "", 0},
        ArgumentCase{"Signed", {"+5"}, Cp932(kRows5), "", 0},
        ArgumentCase{"Dollar", {"$5"}, Cp932(kRows5), "", 0},
        ArgumentCase{"LowerX", {"x5"}, Cp932(kRows5), "", 0},
        ArgumentCase{"ZeroX", {"0X05"}, Cp932(kRows5), "", 0},
        ArgumentCase{"One", {"1"}, Cp932(kRows1), "", 0},
        ArgumentCase{"Several", {"3", "5"}, Cp932(kRows3 + "\r\n" + kRows5), "", 0},
        ArgumentCase{"DoubleDash", {"--", "2"}, Cp932(kRows2), "", 0},
        ArgumentCase{"OptionAfterNumber", {"2", "--charset=UTF-8"}, kShownRows2, "", 0},
        ArgumentCase{"CharsetApart", {"--charset", "utf8", "2"}, kShownRows2, "", 0},
        ArgumentCase{"Utf8", {"--charset=UTF-8", "5"}, kShownRows5, "", 0},
        ArgumentCase{"CodePage437",
                     {"--charset=cp437", "2"},
                     InCharset(kShownRows2, "CP437"),
                     "",
                     0,
                     false,
                     "CP437"},
        // A set whose box-drawing glyphs take two bytes shows them two columns wide.
        ArgumentCase{"EucJp",
                     {"--charset=EUC-JP", "5"},
                     InCharset(kRows5, "EUC-JP"),
                     "",
                     0,
                     false,
                     "EUC-JP"},
        ArgumentCase{"EucJpNarrow",
                     {"--charset=EUC-JP", "--ambiguous-width=narrow", "5"},
                     InCharset(kShownRows5, "EUC-JP"),
                     "",
                     0,
                     false,
                     "EUC-JP"},
        ArgumentCase{"Utf8Wide",
                     {"--ambiguous-width", "wide", "--charset=UTF-8", "5"},
                     InCharset(kRows5, "UTF-8"),
                     "",
                     0},
        ArgumentCase{
            "Utf8Narrow", {"--charset=UTF-8", "--ambiguous-width=narrow", "5"}, kShownRows5, "", 0},
        ArgumentCase{
            "WidthChangesNoCodePage932", {"--ambiguous-width=wide", "5"}, Cp932(kRows5), "", 0},
        ArgumentCase{"WidthNotKnown",
                     {"--ambiguous-width=x", "5"},
                     "",
                     "invalid argument 'x' for '--ambiguous-width'\n"
                     "Valid arguments are: 'narrow', 'wide'",
                     2},
        ArgumentCase{"WidthWithoutValue",
                     {"5", "--ambiguous-width"},
                     "",
                     "option '--ambiguous-width' requires an argument",
                     2},
        ArgumentCase{"WidthEmpty",
                     {"--ambiguous-width=", "5"},
                     "",
                     "option '--ambiguous-width' requires an argument",
                     2},
        ArgumentCase{"ShiftJisUnchanged", {"--charset=shift_jis", "5"}, Cp932(kRows5), "", 0},
        ArgumentCase{"Cp932Unchanged", {"--charset=CP932", "2"}, Cp932(kRows2), "", 0},
        ArgumentCase{
            "DialogueInUtf8", {"--charset=UTF-8"}, kAsk + kShownRows3 + kAsk + kRows1, "", 0, true},
        ArgumentCase{"UnknownShort", {"-x", "5"}, "", "invalid option -- 'x'", 2},
        // GNU long options: a unique prefix stands for its option, in glibc's words.
        SameAs("AbbreviatedVersion", {"--vers"}, {"--version"}),
        SameAs("AbbreviatedHelp", {"5", "--h"}, {"--help"}),
        SameAs("AbbreviatedCharset", {"--char=UTF-8", "5"}, {"--charset=UTF-8", "5"}),
        SameAs("AbbreviatedLineEnd", {"--line", "lf", "3"}, {"--line-end=lf", "3"}),
        ArgumentCase{
            "HelpWithValue", {"--help=x"}, "", "option '--help' doesn't allow an argument", 2},
        ArgumentCase{"AbbreviationWithoutValue",
                     {"5", "--char"},
                     "",
                     "option '--charset' requires an argument",
                     2},
        ArgumentCase{"UnknownWithValue", {"--bogus=1"}, "", "unrecognized option '--bogus=1'", 2},
        ArgumentCase{"Ambiguous",
                     {"--=x"},
                     "",
                     "option '--=x' is ambiguous; possibilities: '--help' '--version' '--charset' "
                     "'--ambiguous-width' '--line-end'",
                     2},
        ArgumentCase{"NotANumber", {"5", "abc"}, "", "invalid number: 'abc'", 2},
        ArgumentCase{"NumberWithSpace", {"5 7"}, "", "invalid number: '5 7'", 2},
        ArgumentCase{
            "BlanksAroundANumber", {" 2\t", "\t5 "}, Cp932(kRows2 + "\r\n" + kRows5), "", 0},
        ArgumentCase{"TooLarge", {"2147483648"}, "", "invalid number: '2147483648'", 2},
        ArgumentCase{"TooLong",
                     {std::string(32, '0') + "7"},
                     "",
                     "invalid number: '" + std::string(32, '0') + "7'",
                     2},
        ArgumentCase{"Zero", {"0"}, "", "number below 1: '0'", 2},
        ArgumentCase{"Negative", {"-5"}, "", "number below 1: '-5'", 2},
        ArgumentCase{"NegativeAfterDoubleDash", {"--", "-5"}, "", "number below 1: '-5'", 2},
        ArgumentCase{
            "DoubleDashIsNoOptionAfter", {"--", "--help"}, "", "invalid number: '--help'", 2},
        ArgumentCase{"UnknownCharset",
                     {"--charset=NO-SUCH-SET", "2"},
                     "",
                     "unsupported character set: 'NO-SUCH-SET'\n" + kWhereNamesAre,
                     2},
        ArgumentCase{"NotAsciiCompatible",
                     {"--charset=UTF-16", "2"},
                     "",
                     "unsupported character set: 'UTF-16'\n"
                     "In 'UTF-16' ASCII is not written as its own bytes, one a character; "
                     "bracket writes only sets where it is.",
                     2},
        ArgumentCase{"NotAsciiCompatibleInAnyCase",
                     {"--charset=utf32", "2"},
                     "",
                     "unsupported character set: 'utf32'\n"
                     "In 'utf32' ASCII is not written as its own bytes, one a character; "
                     "bracket writes only sets where it is.",
                     2},
        // EBCDIC has ASCII's characters, one byte each, but not ASCII's bytes.
        ArgumentCase{"AsciiOfOtherBytes",
                     {"--charset=IBM037", "2"},
                     "",
                     "unsupported character set: 'IBM037'\n"
                     "In 'IBM037' ASCII is not written as its own bytes, one a character; "
                     "bracket writes only sets where it is.",
                     2},
        ArgumentCase{"CharsetWithoutValue",
                     {"2", "--charset"},
                     "",
                     "option '--charset' requires an argument",
                     2},
        // Options are read left to right, a group of short ones letter by letter, and the first
        // --help, --version or faulty option decides; numbers count only when none did.
        SameAs("HelpBeforeUnknown", {"--help", "--bogus"}, {"--help"}),
        SameAs("ShortGroupHelpFirst", {"-hv"}, {"--help"}),
        SameAs("ShortHelpBeforeVersion", {"-h", "--version"}, {"--help"}),
        SameAs("VersionBeforeHelp", {"--version", "-h"}, {"--version"}),
        SameAs("VersionBeforeUnknownShort", {"--version", "-x"}, {"--version"}),
        SameAs("HelpAfterZero", {"0", "--help"}, {"--help"}),
        SameAs("VersionAfterNotANumber", {"abc", "--version"}, {"--version"}),
        SameAs("HelpBeforeBadCharset", {"--help", "--charset=NO-SUCH-SET"}, {"--help"}),
        SameAs("HelpBeforeDoubleDash", {"--help", "--", "0"}, {"--help"}),
        ArgumentCase{
            "UnknownBeforeHelp", {"--bogus", "--help"}, "", "unrecognized option '--bogus'", 2},
        ArgumentCase{"ShortGroupUnknownFirst", {"-vh"}, "", "invalid option -- 'v'", 2},
        ArgumentCase{"ShortGroupUnknownAfterNothing", {"-xh"}, "", "invalid option -- 'x'", 2},
        ArgumentCase{"UnknownAfterZero", {"0", "--bogus"}, "", "unrecognized option '--bogus'", 2},
        ArgumentCase{"BadCharsetBeforeHelp",
                     {"--charset=NO-SUCH-SET", "--help"},
                     "",
                     "unsupported character set: 'NO-SUCH-SET'\n" + kWhereNamesAre,
                     2},
        ArgumentCase{"EmptyCharsetBeforeVersion",
                     {"--charset=", "--version"},
                     "",
                     "option '--charset' requires an argument",
                     2},
        ArgumentCase{"FirstFaultyNumberNamed", {"5", "0", "abc"}, "", "number below 1: '0'", 2}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// Windows writes GB18030 (code page 54936) as it writes UTF-8: whole characters or a failure.
TEST(CommandLineTest, WindowsWritesGb18030) {
  if (!TestPlatform().is_windows) GTEST_SKIP() << "a Windows code page";
  if (!HasCharset("GB18030")) GTEST_SKIP() << "iconv has no GB18030";
  const RunResult run = RunCommand(WithArguments({"--charset=cp54936", "5"}), RunOptions{});
  // Wine 8 has no code page 54936 at all (IsValidCodePage says so); Windows has. The refusal
  // says that it is this system's.
  if (run.exit_code == 2 && run.error_output.starts_with("bracket: unsupported character set")) {
    EXPECT_NE(run.error_output.find("This system has no conversion into 'cp54936'."),
              std::string::npos)
        << run.error_output;
    GTEST_SKIP() << "this Windows has no code page 54936";
  }
  EXPECT_EQ(run.exit_code, 0) << run.error_output;
  EXPECT_EQ(run.output, InCharset(kRows5, "GB18030"));
}

// --help and --version answer in plain ASCII and end without reading any input; -h is --help.
TEST(CommandLineTest, HelpAndVersionAnswerWithoutTheDialogue) {
  const std::string& line_end = TestPlatform().text_line_end;
  RunOptions options;
  options.stdin_bytes = "3\r\n1\r\n";
  for (const char* option : {"--help", "-h"}) {
    const RunResult help = RunCommand(WithArguments({"5", option}), options);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: bracket [OPTION]... [N]..." + line_end))
        << help.output;
    EXPECT_NE(help.output.find("  --charset=NAME  "), std::string::npos);
    EXPECT_NE(help.output.find("  --line-end=lf|crlf  "), std::string::npos);
    EXPECT_TRUE(help.output.ends_with("man bracket" + line_end)) << help.output;
    EXPECT_TRUE(IsAscii(help.output));
    EXPECT_EQ(help.error_output, "");
  }

  const RunResult version = RunCommand(WithArguments({"--version"}), options);
  EXPECT_EQ(version.exit_code, 0);
  ASSERT_FALSE(TestPlatform().project_version.empty());
  EXPECT_TRUE(version.output.starts_with("bracket " + TestPlatform().project_version + line_end))
      << version.output;
  EXPECT_NE(version.output.find("License: MIT"), std::string::npos);
  EXPECT_TRUE(IsAscii(version.output));
  EXPECT_EQ(version.error_output, "");
}

// Help that cannot be written, and a bracket that cannot, end with exit code 1 and the report
// on standard error.
TEST(CommandLineTest, OutputThatCannotBeWrittenEndsWithExitCode1) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"5"}}) {
    RunOptions options;
    options.stdout_path = "/dev/full";
    const RunResult run = RunCommand(WithArguments(arguments), options);
    EXPECT_EQ(run.exit_code, 1) << arguments[0];
    EXPECT_NE(run.error_output.find(Cp932("EInOutErrorがモジュール ")), std::string::npos)
        << arguments[0];
  }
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
