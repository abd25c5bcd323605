// The set names both builds know: each works on both and writes the same bytes, on Windows
// what the POSIX build writes, and every name of a set what its cpNNNN name writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "charset/known_charsets.h"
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
using testing_support::kLineArtRows5;
using testing_support::kShownRows5;
using namespace std::chrono_literals;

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

// Every row of the table of known sets holds on both builds alike: a set that keeps ASCII is taken
// and written as the POSIX build writes it, and one that does not is refused saying so, under its
// first name and its cpNNN name; on POSIX every other name of the row writes the same.
class CharsetRowTest : public testing::TestWithParam<charset::KnownCharsetRow> {};

TEST_P(CharsetRowTest, IsTakenOrRefusedAlikeOnBothBuilds) {
  const charset::KnownCharsetRow& row = GetParam();
  ASSERT_FALSE(TestPlatform().native_program.empty()) << "--native-program=PATH is needed";
  const std::string first(row.names.substr(0, row.names.find(' ')));
  std::string reference;
  for (const std::string& name : {first, "cp" + std::to_string(row.code_page)}) {
    // 17 has four "：" in a row.
    const std::vector<std::string> arguments = {"--line-end=lf", "--charset=" + name, "17"};
    const RunResult run = RunCommand(Command(TestPlatform().command, arguments), {});
    if (TestPlatform().is_windows && run.exit_code == 2 &&
        run.error_output.find("This system has no conversion into") != std::string::npos) {
      GTEST_SKIP() << "this Windows has no code page " << row.code_page;
    }
    const RunResult native = RunCommand(Command({TestPlatform().native_program}, arguments), {});
    EXPECT_EQ(run.exit_code, row.ascii_one_byte ? 0 : 2) << name << ": " << run.error_output;
    EXPECT_TRUE(run.output == native.output) << name << ": not the POSIX build's bytes";
    EXPECT_EQ(run.error_output, native.error_output) << name;
    if (row.ascii_one_byte) {
      EXPECT_GT(run.output.size(), 100u) << name;
      if (reference.empty()) reference = run.output;
      EXPECT_TRUE(run.output == reference) << name << " does not write what " << first << " does";
    } else {
      EXPECT_EQ(run.error_output, "bracket: unsupported character set: '" + name + "'\nIn '" +
                                      name +
                                      "' ASCII is not written as its own bytes, one a character; "
                                      "bracket writes only sets where it is.\nTry 'bracket "
                                      "--help' for more information.\n");
    }
  }
  // The runs of the POSIX build are quick: every other name of the row is tried there.
  if (TestPlatform().is_windows) return;
  for (std::string_view names = row.names; !names.empty();) {
    const std::string name(names.substr(0, names.find(' ')));
    names.remove_prefix(std::min(names.size(), name.size() + 1));
    const RunResult run = RunCommand(
        Command(TestPlatform().command, {"--line-end=lf", "--charset=" + name, "17"}), {});
    EXPECT_EQ(run.exit_code, row.ascii_one_byte ? 0 : 2) << name << ": " << run.error_output;
    if (row.ascii_one_byte) {
      EXPECT_TRUE(run.output == reference) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CharsetRowTest, testing::ValuesIn(charset::KnownCharsetRows()),
                         [](const testing::TestParamInfo<charset::KnownCharsetRow>& info) {
                           std::string name;
                           for (const char ch :
                                info.param.names.substr(0, info.param.names.find(' '))) {
                             if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                                 (ch >= '0' && ch <= '9')) {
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

// --charset=locale is the set the locale names, exactly as if that name were written, in any
// case: on POSIX the set after the locale's dot, installed or not, and ASCII where it names none;
// on Windows, standard output being no console here, the ANSI code page, which Wine takes from
// the same variables.
struct LocaleCase {
  std::string name;
  std::vector<std::string> locale;  // as RunOptions::locale
  std::string posix_set;            // the name it stands for on POSIX
  std::string windows_set;          // and on Windows
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleCharsetTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCharsetTest, IsTheSetTheLocaleNames) {
  const LocaleCase& c = GetParam();
  const std::string& set = TestPlatform().is_windows ? c.windows_set : c.posix_set;
  RunOptions options;
  options.locale = c.locale;
  options.stdin_bytes = "5\n1\n";
  const RunResult named =
      RunCommand(Command(TestPlatform().command, {"--charset=" + set}), options);
  EXPECT_GT(named.output.size() + named.error_output.size(), 20u);
  for (const std::vector<std::string>& spelling :
       {std::vector<std::string>{"--charset=locale"},
        std::vector<std::string>{"--charset", "LO_CALE"}}) {
    const RunResult run = RunCommand(Command(TestPlatform().command, spelling), options);
    EXPECT_TRUE(run.output == named.output)
        << spelling.back() << " does not write what " << set << " does";
    EXPECT_EQ(run.error_output, named.error_output) << spelling.back();
    EXPECT_EQ(run.exit_code, named.exit_code) << spelling.back();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleCharsetTest,
    testing::Values(LocaleCase{"Utf8", {"LC_ALL=C.UTF-8"}, "UTF-8", "cp1252"},
                    LocaleCase{"C", {"LC_ALL=C"}, "ASCII", "cp1252"},
                    LocaleCase{"Posix", {"LC_ALL=POSIX"}, "ASCII", "cp1252"},
                    LocaleCase{"NoLocale", {"LC_ALL"}, "ASCII", "cp1252"},
                    LocaleCase{"NoSetNamed", {"LC_ALL=de_DE@euro"}, "ASCII", "cp1252"},
                    LocaleCase{"LatinOne", {"LANG=de_DE.ISO-8859-1"}, "ISO-8859-1", "cp1252"},
                    LocaleCase{"LcCtypeBeforeLang",
                               {"LC_CTYPE=ja_JP.eucJP", "LANG=C.UTF-8"},
                               "EUC-JP",
                               "cp1252"},
                    LocaleCase{"ShiftJis", {"LC_ALL=ja_JP.SJIS"}, "Shift_JIS", "cp932"},
                    LocaleCase{"Korean", {"LC_ALL=ko_KR.UTF-8"}, "UTF-8", "cp949"},
                    // A set that cannot be written is refused as its own name is.
                    LocaleCase{"Refused", {"LC_ALL=xx_XX.UTF-16"}, "UTF-16", "cp1252"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

// A terminal in the C locale gets ASCII line art with --charset=locale, and is asked nothing:
// every byte written is the bracket's.
TEST(LocaleCharsetTest, TerminalInTheCLocaleIsAskedNothing) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  const e2e::TerminalChild child = e2e::StartOnTerminal(
      Command(TestPlatform().command, {"--charset=locale", "5"}), {"LANG=C", "TERM=xterm"});
  const std::string shown = e2e::ReadTerminalUntil(child.master, "never", 10s);
  EXPECT_EQ(e2e::WaitForExit(child.pid, 10s), 0);
  close(child.master);
  EXPECT_EQ(shown, kLineArtRows5);
}

}  // namespace
