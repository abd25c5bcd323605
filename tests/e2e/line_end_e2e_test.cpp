// --line-end: LF line ends for pipes and files, in any set, on standard output and standard
// error alike, the failure report included; CR LF without it, and a terminal shown the same
// with or without it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cp932.h"
#include "expected_rows.h"
#include "lf_line_ends.h"
#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

enum class Output { kPipe, kFile, kFull };

struct LineEndCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string input;
  Output output = Output::kPipe;
  // What standard output holds with LF line ends, when the case knows it without a run.
  std::optional<std::string> lf_output = std::nullopt;
  const char* needs_charset = nullptr;  // a set the test's own iconv must have
  // Whether the text ends its lines as the platform's text files do, so that only Windows
  // writes CR LF.
  bool native_line_ends = false;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

struct LineEndRun {
  RunResult result;
  std::string output;  // standard output, from the pipe or the file
};

LineEndRun RunWith(const LineEndCase& c, const std::vector<std::string>& line_end) {
  std::vector<std::string> command = TestPlatform().command;
  command.insert(command.end(), line_end.begin(), line_end.end());
  command.insert(command.end(), c.arguments.begin(), c.arguments.end());
  RunOptions options;
  options.stdin_bytes = c.input;
  std::string path;
  if (c.output == Output::kFile) {
    char name[] = "/tmp/bracket-line-end-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    path = options.stdout_path = name;
  } else if (c.output == Output::kFull) {
    options.stdout_path = "/dev/full";
  }
  LineEndRun run{RunCommand(command, options), {}};
  if (c.output == Output::kFile) {
    run.output = ReadFile(path);
    std::remove(path.c_str());
  } else {
    run.output = run.result.output;
  }
  return run;
}

class LineEndTest : public testing::TestWithParam<LineEndCase> {};

// With --line-end=lf every CR LF the program writes becomes an LF, and nothing else changes;
// --line-end=crlf is what a run without the option gives.
TEST_P(LineEndTest, LfReplacesEachCrLfAndNothingElse) {
  const LineEndCase& c = GetParam();
  if (c.needs_charset != nullptr && !HasCharset(c.needs_charset)) {
    GTEST_SKIP() << "iconv has no " << c.needs_charset;
  }
  const LineEndRun plain = RunWith(c, {});
  const LineEndRun crlf = RunWith(c, {"--line-end=crlf"});
  const LineEndRun lf = RunWith(c, {"--line-end", "lf"});
  if (!c.native_line_ends || TestPlatform().is_windows) {
    EXPECT_NE((plain.output + plain.result.error_output).find("\r\n"), std::string::npos)
        << "the case writes no CR LF to change";
  }
  EXPECT_TRUE(crlf.output == plain.output) << "--line-end=crlf changed standard output";
  EXPECT_EQ(crlf.result.error_output, plain.result.error_output);
  EXPECT_TRUE(lf.output == WithLf(plain.output))
      << "standard output of " << lf.output.size() << " bytes, not the "
      << WithLf(plain.output).size() << " of the run without the option with LF line ends";
  EXPECT_EQ(lf.output.find("\r\n"), std::string::npos);
  EXPECT_EQ(lf.result.error_output, WithLf(plain.result.error_output));
  EXPECT_EQ(lf.result.error_output.find("\r\n"), std::string::npos);
  if (c.lf_output) {
    EXPECT_EQ(lf.output, *c.lf_output);
  }
  EXPECT_EQ(lf.result.exit_code, plain.result.exit_code);
  EXPECT_EQ(crlf.result.exit_code, plain.result.exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    PipesAndFiles, LineEndTest,
    testing::Values(
        LineEndCase{"Numbers", {"5"}, "", Output::kPipe, Cp932(WithLf(kRows5))},
        LineEndCase{"SeveralNumbers",
                    {"3", "5"},
                    "",
                    Output::kPipe,
                    Cp932(WithLf(kRows3 + "\r\n" + kRows5))},
        LineEndCase{"Dialogue",
                    {},
                    "3\r\n1\r\n",
                    Output::kPipe,
                    Cp932(WithLf(kAsk + kRows3 + kAsk + kRows1))},
        // A script's lines end with LF: every one is read, on Windows too.
        LineEndCase{"DialogueOfLfLines",
                    {},
                    "3\n2\n1\n",
                    Output::kPipe,
                    Cp932(WithLf(kAsk + kRows3 + kAsk + kRows2 + kAsk + kRows1))},
        LineEndCase{"File", {"5"}, "", Output::kFile, Cp932(WithLf(kRows5))},
        LineEndCase{"Utf8", {"--charset=UTF-8", "5"}, "", Output::kPipe, WithLf(kShownRows5)},
        LineEndCase{"Utf8File", {"--charset=UTF-8", "5"}, "", Output::kFile, WithLf(kShownRows5)},
        LineEndCase{"CodePage437",
                    {"--charset=cp437", "2"},
                    "",
                    Output::kPipe,
                    InCharset(WithLf(kShownRows2), "CP437"),
                    "CP437"},
        // More than the output's buffer, so that line ends meet the ends of writes.
        LineEndCase{"LargeBracket", {"30000"}, ""},
        LineEndCase{"LargeBracketInUtf8", {"--charset=UTF-8", "30000"}, ""},
        LineEndCase{"LargeBracketInAFile", {"30000"}, "", Output::kFile},
        // The report's first line ends with an LF of its own, which stays.
        LineEndCase{"FailureReport", {}, "3\r\nabc\r\n"},
        LineEndCase{"FailureReportInUtf8", {"--charset=UTF-8"}, "abc\r\n", Output::kFile},
        // Standard output takes nothing: the report goes to standard error.
        LineEndCase{"ReportOnStandardError", {"5"}, "", Output::kFull},
        LineEndCase{"UsageError", {"--bogus"}, "", Output::kPipe, std::nullopt, nullptr, true},
        LineEndCase{"Help", {"--help"}, "", Output::kPipe, std::nullopt, nullptr, true}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

// The report's lines with LF line ends: the first one's own LF, the message and its stop, LF.
TEST(LineEndTest, FailureReportEndsItsLinesWithLf) {
  const std::vector<std::string> command = [] {
    std::vector<std::string> program = TestPlatform().command;
    program.emplace_back("--line-end=lf");
    return program;
  }();
  RunOptions options;
  options.stdin_bytes = "abc\r\n";
  const RunResult run = RunCommand(command, options);
  EXPECT_EQ(run.exit_code, 1);
  const std::string start = Cp932("\nn [1 を入れると終わり] ? EInOutErrorがモジュール ");
  EXPECT_TRUE(run.output.starts_with(start)) << Utf8FromCp932(run.output);
  EXPECT_TRUE(run.output.ends_with(Cp932(" で発生しました。\n入力値が数値ではありません.\n")))
      << Utf8FromCp932(run.output);
}

// A terminal is shown what reads right there, with the option or without it.
TEST(LineEndTest, TerminalIsShownTheSameWithTheOption) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  std::string shown[2];
  for (const int lf : {0, 1}) {
    std::vector<std::string> command = TestPlatform().command;
    if (lf == 1) command.emplace_back("--line-end=lf");
    command.insert(command.end(), {"--ambiguous-width=narrow", "3", "2"});
    const TerminalChild child = StartOnTerminal(command, {"LANG=C.UTF-8", "TERM=xterm"});
    shown[lf] = ReadTerminalUntil(child.master, "never", 3s);
    EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
    close(child.master);
  }
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(shown[1], kShownRows3 + "\r\n" + kShownRows2);
}

}  // namespace
}  // namespace e2e
