// The Windows program on a real Windows console: on code page 932 the console is shown the
// program's own characters, on any other the rendering that keeps every column.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bracket_rows.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"
#include "row_geometry.h"

namespace e2e {
namespace {

using namespace testing_support;

const std::string kPrompt = "n [1 を入れると終わり] ? ";

// The screen rows that text leaves, without trailing spaces, when each prompt in it is answered
// in turn by one of `typed` and Enter, which the console echoes.
std::vector<std::string> Rows(std::string text, const std::vector<std::string>& typed,
                              const std::string& prompt = kPrompt) {
  size_t at = 0;
  for (const std::string& answer : typed) {
    at = text.find(prompt, at);
    if (at == std::string::npos) break;
    at += prompt.size();
    text.insert(at, answer + "\r\n");
  }
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  for (std::string& row : rows) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
  }
  return rows;
}

struct Screen {
  std::vector<std::string> rows;
  int cursor_column = -1;
  int cursor_row = -1;
  bool waited = false;
  int exit_code = -1;
};

// Runs the program on a console and types `keys` there; with keys "-" its standard input is a
// pipe that carries `piped` instead.
Screen RunOnConsole(const std::string& code_page, const std::string& keys,
                    const std::string& piped = "", const std::vector<std::string>& arguments = {}) {
  const Platform& platform = TestPlatform();
  // The program as Windows names it: Wine shows the root of the file system as drive Z.
  std::string program = "Z:" + platform.program_path;
  for (char& c : program) c = c == '/' ? '\\' : c;
  std::vector<std::string> command(platform.command.begin(), platform.command.end() - 1);
  command.insert(command.end(), {platform.console_screen, code_page, keys, program});
  command.insert(command.end(), arguments.begin(), arguments.end());
  RunOptions options;
  options.stdin_bytes = piped;
  const RunResult run = RunCommand(command, options);
  Screen screen;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("cursor ")) {
      std::istringstream(line.substr(7)) >> screen.cursor_column >> screen.cursor_row;
    } else if (line == "waited") {
      screen.waited = true;
    } else if (line.starts_with("exit ")) {
      screen.exit_code = std::stoi(line.substr(5));
    } else if (line != "did not wait") {
      screen.rows.push_back(line);
    }
  }
  EXPECT_EQ(run.exit_code, 0) << run.output << run.error_output;
  return screen;
}

class ConsoleTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (TestPlatform().console_screen.empty()) GTEST_SKIP() << "no Windows console for this build";
  }
};

TEST_P(ConsoleTest, DialogueForFiveThenOne) {
  const std::string& code_page = GetParam();
  const Screen screen = RunOnConsole(code_page, "5\\r1\\r");
  const std::string rows = code_page == "932" ? kRows5 : kShownRows5;
  EXPECT_EQ(screen.rows, Rows(kAsk + rows + kAsk + kRows1, {"5", "1"}));
  EXPECT_TRUE(screen.waited) << "the prompt must be shown, and the program wait for input";
  EXPECT_EQ(screen.exit_code, 0);
}

// A set asked for that cannot show box drawing: the console is shown line art, and "?" for the
// prompt's characters, whatever its own code page.
TEST_P(ConsoleTest, SetWithoutBoxDrawingShowsLineArt) {
  const Screen screen = RunOnConsole(GetParam(), "5\\r1\\r", "", {"--charset=ASCII"});
  const std::string prompt = "n [1 " + std::string(16, '?') + "] ? ";
  EXPECT_EQ(screen.rows,
            Rows("\r\n" + prompt + kLineArtRows5 + "\r\n" + prompt + kRows1, {"5", "1"}, prompt));
  EXPECT_EQ(screen.exit_code, 0);
}

// --charset=locale on a console is the console's own code page, as if cpNNN were written: on 437
// the box glyphs that the ANSI code page (1252 here) would draw as line art.
TEST_P(ConsoleTest, LocaleIsTheConsolesCodePage) {
  const std::string& code_page = GetParam();
  const Screen by_locale = RunOnConsole(code_page, "5\\r1\\r", "", {"--charset=locale"});
  const Screen by_number = RunOnConsole(code_page, "5\\r1\\r", "", {"--charset=cp" + code_page});
  EXPECT_EQ(by_locale.rows, by_number.rows);
  EXPECT_EQ(by_locale.exit_code, 0);
  const bool glyphs = std::ranges::any_of(
      by_locale.rows, [](const std::string& row) { return row.find("┌") != std::string::npos; });
  EXPECT_TRUE(glyphs) << "no box glyph on the screen of code page " << code_page;
}

TEST_P(ConsoleTest, LettersGiveTheReportOnTheScreen) {
  const Screen screen = RunOnConsole(GetParam(), "zz\\r");
  ASSERT_EQ(screen.rows.size(), 4u);
  EXPECT_EQ(screen.rows[1], kPrompt + "zz");
  EXPECT_TRUE(std::regex_match(
      screen.rows[2],
      std::regex("EInOutErrorがモジュール bracket\\.exe の [0-9A-F]{8} で発生しました。")))
      << screen.rows[2];
  EXPECT_EQ(screen.rows[3], "入力値が数値ではありません.");
  EXPECT_EQ(screen.exit_code, 1);
}

// Input from a pipe: the console never showed it, so each answer stands after its prompt, the
// tree on its own lines, the report after the token; input that ends after a prompt, or inside
// a line, leaves the cursor at the start of a line of its own.
TEST_P(ConsoleTest, PipedAnswersStandAfterTheirPrompts) {
  const std::string& code_page = GetParam();
  const std::string rows5 = code_page == "932" ? kRows5 : kShownRows5;
  const std::string rows3 = code_page == "932" ? kRows3 : kShownRows3;
  struct Case {
    std::string piped;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"5\r\n1\r\n", Rows(kAsk + rows5 + kAsk + kRows1, {"5", "1"})},
      {"3", Rows(kAsk + rows3 + kAsk, {"3"})},
      {"", Rows(kAsk, {})},
  };
  std::vector<Screen> screens;
  for (const Case& c : cases) {
    const Screen& screen = screens.emplace_back(RunOnConsole(code_page, "-", c.piped));
    EXPECT_EQ(screen.rows, c.rows) << "piped " << c.piped;
    EXPECT_EQ(screen.cursor_column, 0) << "piped " << c.piped;
    EXPECT_EQ(screen.cursor_row, static_cast<int>(screen.rows.size())) << "piped " << c.piped;
    EXPECT_EQ(screen.exit_code, 0) << "piped " << c.piped;
  }
  // That is "n [1 を入れると終わり] ? 5" on the prompt's line, and the tree below it.
  ASSERT_GE(screens[0].rows.size(), 3u);
  EXPECT_EQ(screens[0].rows[1], kPrompt + "5");
  EXPECT_EQ(screens[0].rows[2], code_page == "932" ? " SSS      ：：┌1" : " SSS      ：：┌─1");
}

TEST_P(ConsoleTest, PipedBadTokenStandsBeforeTheReport) {
  const Screen screen = RunOnConsole(GetParam(), "-", "a\x82\xA0z 5\r\n");
  ASSERT_EQ(screen.rows.size(), 4u);
  EXPECT_EQ(screen.rows[1], kPrompt + "a??z");
  EXPECT_TRUE(std::regex_match(
      screen.rows[2],
      std::regex("EInOutErrorがモジュール bracket\\.exe の [0-9A-F]{8} で発生しました。")))
      << screen.rows[2];
  EXPECT_EQ(screen.rows[3], "入力値が数値ではありません.");
  EXPECT_EQ(screen.cursor_column, 0);
  EXPECT_EQ(screen.cursor_row, 4);
  EXPECT_EQ(screen.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(CodePages, ConsoleTest, testing::Values("932", "437", "65001"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return "CodePage" + info.param;
                         });

// Ctrl+Z ends the input: the dialogue ends normally.
TEST(ConsoleEndTest, CtrlZEndsTheDialogue) {
  if (TestPlatform().console_screen.empty()) GTEST_SKIP() << "no Windows console for this build";
  const Screen screen = RunOnConsole("437", "2\\r^Z\\r");
  ASSERT_GE(screen.rows.size(), 5u);
  EXPECT_EQ(screen.rows[1], kPrompt + "2");
  EXPECT_EQ(screen.rows[2], " S        ┌─1");
  EXPECT_EQ(screen.exit_code, 0);
}

// A console is where a person sees the rows: the 513 rows, whose deepest label is one byte longer
// than the standard label column, are padded to it, and each corner stands below its parent's
// ┤ with every glyph two columns wide on code page 932.
TEST(ConsolePaddingTest, RowsOf513LineUpOnCodePage932) {
  if (TestPlatform().console_screen.empty()) GTEST_SKIP() << "no Windows console for this build";
  const Screen screen = RunOnConsole("932", "513\\r1\\r");
  EXPECT_EQ(screen.exit_code, 0);
  const auto first = std::find(screen.rows.begin(), screen.rows.end(), kPrompt + "513");
  ASSERT_NE(first, screen.rows.end());
  const auto end = std::find(first + 1, screen.rows.end(), "");  // the line before the next prompt
  const std::vector<std::string> rows(first + 1, end);
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  const std::vector<RowShape> shapes = ShapesOfRows(text, Cp932ConsoleColumns);
  EXPECT_EQ(shapes.size(), 1025u);
  EXPECT_EQ(Misjoins(shapes), "");
  EXPECT_EQ(rows, Rows(BracketRows(513, 11), {}));
}

}  // namespace
}  // namespace e2e
