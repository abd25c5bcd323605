// Where a person sees the rows (a terminal, a console, text in a character set outside the
// Shift_JIS family) each bracket's labels are padded to its longest, so that the strokes of
// rows deeper than the standard label column still join; pipes and files of the program's own
// bytes keep the standard rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bracket_rows.h"
#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"
#include "row_geometry.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

constexpr int kStandardWidth = 10;

int PaddedWidth(int32_t n) { return std::max(kStandardWidth, LongestLabel(n)); }

// Every row of the bracket for n is there, and each corner stands in its parent's ┤ column.
void ExpectJoined(const std::string& utf8, int32_t n, ColumnsOf columns) {
  const std::vector<RowShape> shapes = ShapesOfRows(utf8, columns);
  EXPECT_EQ(shapes.size(), size_t{2} * static_cast<size_t>(n) - 1) << n;
  EXPECT_EQ(Misjoins(shapes), "") << n;
}

class PaddedLabelsTest : public testing::TestWithParam<int32_t> {};

// --charset=UTF-8: each box-drawing glyph is shown one column wide and followed by its fill, and
// "：" two columns wide, so columns are counted as such a terminal shows them.
TEST_P(PaddedLabelsTest, Utf8TextIsPadded) {
  const int32_t n = GetParam();
  const RunResult run = RunCommand(WithArguments({"--charset=UTF-8", std::to_string(n)}), {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.error_output, "");
  ExpectJoined(run.output, n, NarrowTerminalColumns);
  EXPECT_TRUE(run.output == ShownNarrow(BracketRows(n, PaddedWidth(n))))
      << "the UTF-8 rows of " << n << " differ (" << run.output.size() << " bytes)";
}

// The line art read back as the glyphs it stands for, one column each.
std::string GlyphsOfLineArt(const std::string& ascii) {
  std::string glyphs;
  for (const char c : ascii) {
    glyphs += c == '.' ? "┌" : c == '`' ? "└" : c == '+' ? "┤" : std::string(1, c);
  }
  return glyphs;
}

// A set that cannot show box drawing, pure ASCII and Latin-1: the glyphs are ASCII line art two
// columns wide, so the rows are the padded rows with the same labels and numbers, joined, and every
// byte is ASCII.
TEST_P(PaddedLabelsTest, SetWithoutBoxDrawingGetsLineArt) {
  const int32_t n = GetParam();
  const std::string expected = InLineArt(BracketRows(n, PaddedWidth(n)));
  for (const char* charset : {"ASCII", "ISO-8859-1"}) {
    const RunResult run =
        RunCommand(WithArguments({std::string("--charset=") + charset, std::to_string(n)}), {});
    EXPECT_EQ(run.exit_code, 0) << charset;
    EXPECT_EQ(run.error_output, "") << charset;
    EXPECT_TRUE(std::all_of(run.output.begin(), run.output.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x80;
    })) << charset;
    ExpectJoined(GlyphsOfLineArt(run.output), n, NarrowTerminalColumns);
    EXPECT_TRUE(run.output == expected)
        << charset << ": the rows of " << n << " differ (" << run.output.size() << " bytes)\n"
        << run.output.substr(0, 300);
  }
}

struct TerminalWay {
  const char* name;
  std::vector<std::string> environment;
  bool shift_jis;  // the terminal gets the program's own bytes
};

// Numbers on the command line, on a terminal without a probe: a UTF-8 one gets the rendering of
// --charset=UTF-8, a Shift_JIS one the program's bytes; padded either way.
TEST_P(PaddedLabelsTest, TerminalIsPadded) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  const int32_t n = GetParam();
  const std::string rows = BracketRows(n, PaddedWidth(n));
  for (const TerminalWay& way :
       {TerminalWay{"UTF-8", {"LANG=C.UTF-8", "TERM=dumb"}, false},
        TerminalWay{"Shift_JIS", {"LC_ALL=ja_JP.SJIS", "TERM=dumb"}, true}}) {
    // A terminal takes each statement on its own: the largest bracket once is enough.
    if (way.shift_jis && n > 1024) continue;
    const std::string expected = way.shift_jis ? Cp932(rows) : ShownNarrow(rows);
    const TerminalChild child =
        StartOnTerminal(WithArguments({std::to_string(n)}), way.environment);
    // Read up to the last row: the whole of the text is too long to look for after each read.
    const std::string last_row = expected.substr(expected.rfind("\r\n", expected.size() - 3) + 2);
    const std::string shown = ReadTerminalUntil(child.master, last_row, 120s);
    EXPECT_EQ(WaitForExit(child.pid, 10s), 0) << way.name;
    close(child.master);
    ExpectJoined(way.shift_jis ? Utf8FromCp932(shown) : shown, n,
                 way.shift_jis ? Cp932ConsoleColumns : NarrowTerminalColumns);
    EXPECT_TRUE(shown == expected)
        << way.name << ": the rows of " << n << " differ (" << shown.size() << " bytes)";
  }
}

// A plain pipe or file, and --charset of the Shift_JIS family to either, get the program's own
// bytes: the standard rows, unchanged by one byte.
TEST_P(PaddedLabelsTest, PipesAndFilesKeepTheStandardRows) {
  const int32_t n = GetParam();
  const std::string standard = Cp932(BracketRows(n, kStandardWidth));
  struct Way {
    std::vector<std::string> options;
    bool to_file;
  };
  for (const Way& way : {Way{{}, false}, Way{{}, true}, Way{{"--charset=CP932"}, false},
                         Way{{"--charset=CP932"}, true}, Way{{"--charset=shift_jis"}, false}}) {
    std::vector<std::string> arguments = way.options;
    arguments.push_back(std::to_string(n));
    const std::string what = (way.options.empty() ? "no --charset" : way.options[0]) +
                             (way.to_file ? " to a file" : " to a pipe");
    RunOptions options;
    char path[] = "/tmp/bracket-e2e-XXXXXX";
    if (way.to_file) {
      const int fd = mkstemp(path);
      ASSERT_GE(fd, 0);
      close(fd);
      options.stdout_path = path;
    }
    const RunResult run = RunCommand(WithArguments(arguments), options);
    const std::string written = way.to_file ? ReadFile(path) : run.output;
    if (way.to_file) std::remove(path);
    EXPECT_EQ(run.exit_code, 0) << what;
    EXPECT_TRUE(written == standard)
        << what << ": the rows of " << n << " differ (" << written.size() << " bytes)";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaddedLabelsTest, testing::Values(512, 513, 1024, 100000));

// The dialogue pads each bracket to its own longest label: 513 gets a wider label column than 3.
TEST(PaddedDialogueTest, EachBracketIsPaddedToItsOwnLongestLabel) {
  RunOptions options;
  options.stdin_bytes = "513\r\n3\r\n1\r\n";
  const RunResult padded = RunCommand(WithArguments({"--charset=UTF-8"}), options);
  EXPECT_EQ(padded.exit_code, 0);
  EXPECT_TRUE(padded.output ==
              kAsk + ShownNarrow(BracketRows(513, 11)) + kAsk + kShownRows3 + kAsk + kRows1)
      << padded.output.substr(0, 400);
  const RunResult plain = RunCommand(TestPlatform().command, options);
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_TRUE(plain.output ==
              Cp932(kAsk + BracketRows(513, kStandardWidth) + kAsk + kRows3 + kAsk + kRows1))
      << plain.output.substr(0, 400);
}

}  // namespace
}  // namespace e2e
