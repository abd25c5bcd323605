#include "runtime/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/charset_name.h"
#include "runtime/memory_stream.h"
#include "runtime/probed_terminal_source.h"

namespace {

using runtime::AnswerReader;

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
  EXPECT_EQ(runtime::MovedColumns({{3, 1}, {3, 2}}), 1);
  EXPECT_EQ(runtime::MovedColumns({{3, 1}, {3, 3}}), 2);
  EXPECT_EQ(runtime::MovedColumns({{3, 80}, {4, 2}}), 1) << "wrapped";
  EXPECT_EQ(runtime::MovedColumns({{3, 1}, {3, 5}}), 1) << "not a glyph's width";
  EXPECT_EQ(runtime::MovedColumns({{3, 1}}), 1) << "one answer";
}

// The input after a probe: what was typed first, then the terminal's, with late answers dropped
// only when asked to, and a held escape given back at the end.
TEST(ProbedTerminalSourceTest, TypedAheadFirstAndLateAnswersDropped) {
  for (const bool late : {false, true}) {
    AnswerReader probe_state;
    std::string unused;
    probe_state.Take("\x1b[3;", unused);  // an answer cut off by the deadline
    auto terminal = std::make_unique<runtime::MemorySource>("1R2\n\x1b[?62c\x1b");
    runtime::ProbedTerminalSource source(std::move(terminal), "5\n", late ? &probe_state : nullptr);
    std::string read;
    char buffer[3];
    for (;;) {
      const runtime::ReadOutcome outcome = source.Read(buffer, sizeof buffer);
      if (outcome.count == 0) break;
      read.append(buffer, outcome.count);
    }
    EXPECT_EQ(read, late ? "5\n2\n\x1b" : "5\n1R2\n\x1b[?62c\x1b");
  }
}

TEST(CharsetNameTest, NamesCompareWithoutCaseOrDashes) {
  EXPECT_TRUE(runtime::IsShiftJisFamily("Shift_JIS"));
  EXPECT_TRUE(runtime::IsShiftJisFamily("sjis"));
  EXPECT_TRUE(runtime::IsShiftJisFamily("windows-31j"));
  EXPECT_TRUE(runtime::IsShiftJisFamily("PCK"));
  EXPECT_FALSE(runtime::IsShiftJisFamily("EUC-JP"));
  EXPECT_EQ(runtime::CharsetOfLocaleName("ja_JP.eucJP@x"), "eucJP");
  EXPECT_EQ(runtime::CharsetOfLocaleName("C"), "");
  EXPECT_TRUE(runtime::NamesNoCharset("ANSI_X3.4-1968"));
  EXPECT_TRUE(runtime::NamesNoCharset(""));
  EXPECT_FALSE(runtime::NamesNoCharset("utf8"));
}

}  // namespace
