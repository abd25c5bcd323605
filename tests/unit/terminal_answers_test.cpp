#include "terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/charset_name.h"
#include "charset/known_charsets.h"
#include "memory_stream.h"
#include "terminal/probed_terminal_source.h"

namespace {

using terminal::AnswerReader;

struct AnswerCase {
  std::string name;
  std::string bytes;
  std::string typed;  // what is given back as typed input
  std::vector<AnswerReader::Position> positions;
  bool attributes;
};

// Every split of the bytes gives the same: answers picked out, every other byte given back.
TEST(AnswerReaderTest, PicksOutAnswersInAnyPieces) {
  const AnswerCase cases[] = {
      {"Narrow", "\x1b[3;1R\x1b[3;2R\x1b[?62;22c", "", {{3, 1}, {3, 2}}, true},
      {"TypedAround", "5\n\x1b[12;40Rx\x1b[?1;2c1\n", "5\nx1\n", {{12, 40}}, true},
      {"LoneEscape",
       "\x1b"
       "5\n",
       "\x1b"
       "5\n",
       {},
       false},
      {"EscapeThenAnswer", "\x1b\x1b[1;1R", "\x1b", {{1, 1}}, false},
      {"NotAnAnswer", "\x1b[1;2X\x1b[A", "\x1b[1;2X\x1b[A", {}, false},
      {"NoRow", "\x1b[;5R", "\x1b[;5R", {}, false},
      {"LongNumber", "\x1b[1234567890;1R", "\x1b[1234567890;1R", {}, false},
      {"AttributesOnly", "\x1b[?c", "", {}, true},
  };
  for (const AnswerCase& c : cases) {
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      AnswerReader reader;
      std::string typed;
      reader.Take(c.bytes.substr(0, cut), typed);
      reader.Take(c.bytes.substr(cut), typed);
      reader.Release(typed);
      EXPECT_EQ(typed, c.typed) << c.name << " cut at " << cut;
      ASSERT_EQ(reader.Positions().size(), c.positions.size()) << c.name;
      for (size_t i = 0; i < c.positions.size(); ++i) {
        EXPECT_EQ(reader.Positions()[i].row, c.positions[i].row) << c.name;
        EXPECT_EQ(reader.Positions()[i].column, c.positions[i].column) << c.name;
      }
      EXPECT_EQ(reader.AttributesSeen(), c.attributes) << c.name;
    }
  }
}

TEST(AnswerReaderTest, WidthIsTheCursorsMoveOfOneOrTwoOnOneRow) {
  EXPECT_EQ(terminal::MovedColumns({{3, 1}, {3, 2}}), 1);
  EXPECT_EQ(terminal::MovedColumns({{3, 1}, {3, 3}}), 2);
  EXPECT_EQ(terminal::MovedColumns({{3, 80}, {4, 2}}), 1) << "wrapped";
  EXPECT_EQ(terminal::MovedColumns({{3, 1}, {3, 5}}), 1) << "not a glyph's width";
  EXPECT_EQ(terminal::MovedColumns({{3, 1}}), 1) << "one answer";
}

// Everything a source gives, read in small pieces; each open-line read is marked with "|".
std::string ReadAll(runtime::ByteSource& source) {
  std::string read;
  char buffer[3];
  for (;;) {
    const runtime::ReadOutcome outcome = source.Read(buffer, sizeof buffer);
    if (outcome.count == 0) break;
    if (outcome.open_line) read += '|';
    read.append(buffer, outcome.count);
  }
  return read;
}

// The input after a probe: what was typed during it first (finished lines, then the open line
// in reads of its own, then the end if it came), then the terminal's, from which only the
// answers still owed are dropped; a held escape is given back at the end.
TEST(ProbedTerminalSourceTest, TypedDuringTheProbeFirstThenOnlyOwedAnswersDropped) {
  struct Case {
    const char* name;
    int owed;
    std::string open_line;
    bool ended;
    std::string terminal;
    std::string read;
  };
  const Case cases[] = {
      {"all answered", 0, "", false, "1R2\n\x1b[?62c\x1b", "5\n1R2\n\x1b[?62c\x1b"},
      {"all owed", 3, "", false, "1R2\n\x1b[?62c\x1b", "5\n2\n\x1b"},
      // Once the owed answers have come, answer-shaped input passes.
      {"two owed", 2, "", false, "1R\x1b[?62c2\n\x1b[4;4R", "5\n2\n\x1b[4;4R"},
      {"open line", 0, "1", false, "6\n", "5\n|16\n"},
      {"ended", 0, "", true, "6\n", "5\n"},
  };
  for (const Case& c : cases) {
    terminal::ProbeOutcome outcome;
    outcome.finished = "5\n";
    outcome.open_line = c.open_line;
    outcome.ended = c.ended;
    outcome.owed_answers = c.owed;
    std::string unused;
    if (c.owed == 3) outcome.answers.Take("\x1b[3;", unused);  // an answer cut off
    if (c.owed == 2) outcome.answers.Take("\x1b[3;", unused);
    terminal::ProbedTerminalSource source(
        std::make_unique<testing_support::MemorySource>(c.terminal), nullptr);
    source.Accept(std::move(outcome));
    EXPECT_EQ(ReadAll(source), c.read) << c.name;
  }
}

// Every late answer counts towards those owed, an attributes answer after one the probe saw as
// well, so that no more than those owed are dropped.
TEST(ProbedTerminalSourceTest, NoMoreAnswersDroppedThanOwed) {
  terminal::ProbeOutcome outcome;
  std::string typed;
  outcome.answers.Take("\x1b[?62c", typed);  // the positions never came
  outcome.owed_answers = 2;
  terminal::ProbedTerminalSource source(
      std::make_unique<testing_support::MemorySource>("\x1b[?62c\x1b[2;2R\x1b[?62c\x1b[3;3R5\n"),
      nullptr);
  source.Accept(std::move(outcome));
  EXPECT_EQ(ReadAll(source), "\x1b[?62c\x1b[3;3R5\n");
}

// A terminal whose input has not come yet.
class QuietTerminal : public testing_support::MemorySource {
 public:
  using MemorySource::MemorySource;
  bool Ready() override { return ready_; }
  bool ready_ = false;
};

// The probe waits while something typed is there to be read, and runs once, when the input
// is about to wait with nothing queued.
TEST(ProbedTerminalSourceTest, ProbeRunsOnceWhenTheInputIsAboutToWait) {
  auto owned = std::make_unique<QuietTerminal>("2\n");
  QuietTerminal* terminal = owned.get();
  terminal->ready_ = true;
  int tries = 0;
  terminal::ProbedTerminalSource source(std::move(owned), [&tries] {
    ++tries;
    terminal::ProbeOutcome outcome;
    outcome.finished = "7\n";
    return std::optional<terminal::ProbeOutcome>(std::move(outcome));
  });
  char buffer[8];
  runtime::ReadOutcome first = source.Read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, first.count), "2\n") << "typed ahead: no probe";
  EXPECT_EQ(tries, 0);
  terminal->ready_ = false;
  EXPECT_FALSE(source.Ready());
  first = source.Read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, first.count), "7\n") << "what was typed during the probe";
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(source.Read(buffer, sizeof buffer).count, 0u);
  EXPECT_EQ(tries, 1) << "run once";
}

TEST(CharsetNameTest, NamesCompareWithoutCaseOrDashes) {
  EXPECT_TRUE(charset::IsShiftJisFamily("Shift_JIS"));
  EXPECT_TRUE(charset::IsShiftJisFamily("sjis"));
  EXPECT_TRUE(charset::IsShiftJisFamily("windows-31j"));
  EXPECT_TRUE(charset::IsShiftJisFamily("PCK"));
  EXPECT_FALSE(charset::IsShiftJisFamily("EUC-JP"));
  EXPECT_EQ(charset::CharsetOfLocaleName("ja_JP.eucJP@x"), "eucJP");
  EXPECT_EQ(charset::CharsetOfLocaleName("C"), "");
  EXPECT_TRUE(charset::NamesNoCharset("ANSI_X3.4-1968"));
  EXPECT_TRUE(charset::NamesNoCharset(""));
  EXPECT_FALSE(charset::NamesNoCharset("utf8"));
}

}  // namespace
