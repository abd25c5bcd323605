#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>

#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"
#include "statement_lookup.h"

namespace e2e {
namespace {

using namespace testing_support;

const std::string kInvalidNumber = "入力値が数値ではありません";

// The report as it must stand, with the location read from the output and checked for its form.
std::string ExpectReport(const std::string& output, const std::string& message_utf8,
                         std::string* location) {
  const std::string before =
      Cp932("EInOutErrorがモジュール " + TestPlatform().executable_name + " の ");
  const size_t at = output.find(before);
  if (at == std::string::npos) return "(no report in output)";
  *location = output.substr(at + before.size(), 8);
  EXPECT_TRUE(std::regex_match(*location, std::regex("[0-9A-F]{8}"))) << *location;
  return Cp932("EInOutErrorがモジュール " + TestPlatform().executable_name + " の " + *location +
               " で発生しました。\n" + message_utf8 + ".\r\n");
}

TEST(FailureReportTest, LettersGiveTheReportAndExitCode1) {
  RunOptions options;
  options.stdin_bytes = "abc\r\n1\r\n";
  const RunResult first = RunCommand(TestPlatform().command, options);
  std::string location;
  EXPECT_EQ(first.output, Cp932(kAsk) + ExpectReport(first.output, kInvalidNumber, &location));
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_EQ(first.error_output, "");

  // The same statement gives the same location wherever the image is loaded.
  std::string again;
  const RunResult second = RunCommand(TestPlatform().command, options);
  ExpectReport(second.output, kInvalidNumber, &again);
  EXPECT_EQ(again, location);

  // And it is the check of the read statement, right after the line is skipped.
  const Platform& platform = TestPlatform();
  if (platform.source_dir.empty()) GTEST_SKIP() << "no --source-dir to map the location to";
  EXPECT_EQ(SourceLineOfLocation(platform.program_path, platform.binutils_prefix,
                                 static_cast<uint32_t>(std::stoul(location, nullptr, 16))),
            CheckAfter(platform.source_dir + "/src/dialogue/dialogue.cpp", "SkipLine(input)"));
}

TEST(FailureReportTest, NameIsTheExecutablesOwnNotWhatItWasCalled) {
  if (TestPlatform().command.size() != 1) GTEST_SKIP() << "started through a runner";
  RunOptions options;
  options.stdin_bytes = "x\r\n";
  options.argv0 = "impostor%s";
  const RunResult run = RunCommand(TestPlatform().command, options);
  std::string location;
  EXPECT_EQ(run.output, Cp932(kAsk) + ExpectReport(run.output, kInvalidNumber, &location));
  EXPECT_EQ(run.exit_code, 1);
}

// A copy of the program under another file name, in a directory of its own, removed with it.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& name) {
    char dir[] = "/tmp/bracket-e2e-XXXXXX";
    if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = dir;
    path_ = dir_ + "/" + name;
    const std::string copy = "cp '" + TestPlatform().program_path + "' '" + path_ + "'";
    if (std::system(copy.c_str()) != 0) throw std::runtime_error("cannot copy the program");
  }
  ~ProgramCopy() {
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
};

// A program file deleted while it runs is still named by its own name.
TEST(FailureReportTest, NameOfAProgramDeletedWhileItRuns) {
  if (TestPlatform().command.size() != 1) GTEST_SKIP() << "started through a runner";
  const ProgramCopy copy("bracket-copy");
  RunOptions options;
  options.stdin_bytes = "zz\r\n";
  options.stdin_delay = std::chrono::milliseconds(500);
  // The copy's output passes through a reader that takes the blank line and the prompt, which
  // come before any input, then deletes the file and passes the rest on.
  const size_t ask_size = Cp932(kAsk).size();
  const RunResult run = RunCommand(
      {"bash", "-c", "\"$1\" | { head -c \"$2\"; rm -f \"$1\"; cat; }; exit \"${PIPESTATUS[0]}\"",
       "bash", copy.Path(), std::to_string(ask_size)},
      options);
  const std::string head = Cp932("EInOutErrorがモジュール bracket-copy の ");
  EXPECT_NE(run.output.find(head), std::string::npos) << Utf8FromCp932(run.output);
  EXPECT_EQ(run.exit_code, 1);
}

// A program whose file name is not ASCII names itself in code page 932, as the rest of the
// report is, in every locale: "ソ" is 83 5C there, whose second byte is a backslash, and what
// code page 932 cannot hold ("é") is "?".
TEST(FailureReportTest, NonAsciiNameIsReportedInCodePage932InEveryLocale) {
  const Platform& platform = TestPlatform();
  const bool windows = !platform.binutils_prefix.empty();
  const std::string suffix = windows ? ".exe" : "";
  struct Case {
    std::string file_name;
    std::string reported;  // in code page 932
  };
  const Case cases[] = {{"ソフト" + suffix, Cp932("ソフト" + suffix)},
                        {"café" + suffix, "caf?" + suffix}};
  for (const Case& c : cases) {
    const ProgramCopy copy(c.file_name);
    std::vector<std::string> command = platform.command;
    command.back() = copy.Path();
    // Wine finds a file by its UTF-8 name only under a UTF-8 locale; the Windows program reads
    // no locale of its own.
    const std::vector<std::string> locales =
        windows
            ? std::vector<std::string>{"LC_ALL=C.UTF-8"}
            : std::vector<std::string>{"LC_ALL=C", "LC_ALL=C.UTF-8", "LANG", "LC_ALL=ja_JP.SJIS"};
    for (const std::string& locale : locales) {
      RunOptions options;
      options.stdin_bytes = "zz\r\n";
      options.locale = {locale};
      const RunResult run = RunCommand(command, options);
      const std::string head = Cp932("EInOutErrorがモジュール ") + c.reported + Cp932(" の ");
      EXPECT_NE(run.output.find(head), std::string::npos)
          << c.file_name << " under " << locale << ": " << run.output;
      EXPECT_EQ(run.exit_code, 1);
    }
  }
}

TEST(FailureReportTest, FileGetsRowsThenTheReport) {
  char path[] = "/tmp/bracket-e2e-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  RunOptions options;
  options.stdin_bytes = "3\r\n12ab\r\n1\r\n";
  options.stdout_path = path;
  const RunResult run = RunCommand(TestPlatform().command, options);
  const std::string written = ReadFile(path);
  std::remove(path);
  std::string location;
  EXPECT_EQ(written,
            Cp932(kAsk + kRows3 + kAsk) + ExpectReport(written, kInvalidNumber, &location));
  EXPECT_EQ(run.exit_code, 1);
}

TEST(FailureReportTest, MissingInputFailsWith104AtTheReadStatement) {
  RunOptions missing_input;
  const std::vector<std::string> command = CommandWithout(StandardStream::kInput, &missing_input);
  if (command.empty()) GTEST_SKIP() << "no way to start the program without standard input";
  const RunResult open_failure = RunCommand(command, missing_input);
  std::string open_location;
  // Standard input that cannot be opened reads as the end of input and fails with 104.
  EXPECT_EQ(open_failure.output,
            Cp932(kAsk) + ExpectReport(open_failure.output, "I/O エラー (104)", &open_location));
  EXPECT_EQ(open_failure.exit_code, 1);

  // The check of the same read statement raises a bad token.
  RunOptions bad_token;
  bad_token.stdin_bytes = "?\r\n";
  const RunResult read_failure = RunCommand(TestPlatform().command, bad_token);
  std::string read_location;
  ExpectReport(read_failure.output, kInvalidNumber, &read_location);
  EXPECT_EQ(open_location, read_location);
}

TEST(FailureReportTest, MissingOutputEndsWithExitCode1) {
  RunOptions options;
  options.stdin_bytes = "3\r\n1\r\n";
  const std::vector<std::string> command = CommandWithout(StandardStream::kOutput, &options);
  if (command.empty()) GTEST_SKIP() << "no way to start the program without standard output";
  const RunResult run = RunCommand(command, options);
  EXPECT_EQ(run.output, "");
  // The report that standard output cannot take goes to standard error.
  std::string location;
  EXPECT_EQ(run.error_output, ExpectReport(run.error_output, "I/O エラー (103)", &location));
  EXPECT_EQ(run.exit_code, 1);
}

struct BrokenOutputCase {
  std::string name;
  std::string input;
  std::string stdout_path;
  size_t read_limit;
  std::string message;  // of the report on standard error; empty where it is the system's own
};

class BrokenOutputTest : public testing::TestWithParam<BrokenOutputCase> {};

// Output that cannot take the bytes ends the run with exit code 1, promptly and without a
// signal, and standard error gets the report that the output could not take.
TEST_P(BrokenOutputTest, EndsWithExitCode1) {
  const BrokenOutputCase& c = GetParam();
  RunOptions options;
  options.stdin_bytes = c.input;
  options.stdout_path = c.stdout_path;
  options.read_limit = c.read_limit;
  options.timeout = std::chrono::seconds(60);
  const RunResult run = RunCommand(TestPlatform().command, options);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1);
  std::string location;
  const std::string report = ExpectReport(run.error_output, c.message, &location);
  if (c.message.empty()) {
    EXPECT_EQ(run.error_output.substr(0, report.find('\n') + 1),
              report.substr(0, report.find('\n') + 1));
  } else {
    EXPECT_EQ(run.error_output, report);
  }
}

const std::string kDiskFull = "ディスクがいっぱいです";

INSTANTIATE_TEST_SUITE_P(
    Outputs, BrokenOutputTest,
    testing::Values(
        BrokenOutputCase{"FullDiskSmall", "3\r\n1\r\n", "/dev/full", SIZE_MAX, kDiskFull},
        BrokenOutputCase{"FullDiskLarge", "100000\r\n1\r\n", "/dev/full", SIZE_MAX, kDiskFull},
        BrokenOutputCase{"BadTokenOnFullDisk", "abc\n", "/dev/full", SIZE_MAX, kDiskFull},
        BrokenOutputCase{"ReaderGoesAway", "50000000\r\n1\r\n", "", 100, ""}),
    [](const testing::TestParamInfo<BrokenOutputCase>& info) { return info.param.name; });

struct GoneReaderCase {
  std::string name;
  std::vector<std::string> arguments;  // none for the dialogue
  std::string input;
  size_t read_limit;  // 0: the reader has gone before the program starts
};

class GoneReaderTest : public testing::TestWithParam<GoneReaderCase> {};

// A run with numbers, --help or --version whose reader has gone ends as a filter does: killed
// by SIGPIPE, or, started with SIGPIPE ignored (and on Windows, which has no such signal), with
// exit code 1 and not a word on standard error. The dialogue reports it there, either way.
TEST_P(GoneReaderTest, EndsAsAFilterDoesButTheDialogueReports) {
  const GoneReaderCase& c = GetParam();
  const bool dialogue = c.arguments.empty();
  for (const bool started_ignoring : {false, true}) {
    SCOPED_TRACE(started_ignoring ? "started with SIGPIPE ignored"
                                  : "started with SIGPIPE default");
    std::vector<std::string> command;
    if (started_ignoring) command = {"sh", "-c", "trap '' PIPE; exec \"$0\" \"$@\""};
    command.insert(command.end(), TestPlatform().command.begin(), TestPlatform().command.end());
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    RunOptions options;
    options.stdin_bytes = c.input;
    options.read_limit = c.read_limit;
    options.timeout = std::chrono::seconds(60);
    const RunResult run = RunCommand(command, options);
    EXPECT_FALSE(run.timed_out);
    if (dialogue) {
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exit_code, 1);
      std::string location;
      const std::string report = ExpectReport(run.error_output, "", &location);
      EXPECT_EQ(run.error_output.substr(0, report.find('\n') + 1),
                report.substr(0, report.find('\n') + 1));
    } else if (TestPlatform().has_sigpipe && !started_ignoring) {
      EXPECT_EQ(run.signal, SIGPIPE);
      EXPECT_EQ(run.error_output, "");
    } else {
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.error_output, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoneReaderTest,
    testing::Values(GoneReaderCase{"Numbers", {"100000"}, "", 100},
                    GoneReaderCase{"NumbersInUtf8", {"--charset=UTF-8", "100000"}, "", 100},
                    GoneReaderCase{"NumbersAtTheLastDelivery", {"5"}, "", 0},
                    GoneReaderCase{"Help", {"--help"}, "", 0},
                    GoneReaderCase{"Version", {"--version"}, "", 0},
                    GoneReaderCase{"Dialogue", {}, "50000000\r\n1\r\n", 100},
                    GoneReaderCase{"DialogueAtTheFirstPrompt", {}, "3\r\n1\r\n", 0}),
    [](const testing::TestParamInfo<GoneReaderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
