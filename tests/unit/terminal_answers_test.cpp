#include "terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bracket/glyphs.h"
#include "charset/charset_name.h"
#include "charset/code_page_converter.h"
#include "charset/known_charsets.h"
#include "memory_stream.h"
#include "terminal/probed_terminal_source.h"
#include "terminal/terminal_probe.h"
#include "timed_terminal.h"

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
      // From a terminal set to send 8-bit controls: 0x9B in place of ESC [.
      {"EightBit",
       "\x9b"
       "3;1R\x9b"
       "3;2R\x9b?62;22c",
       "",
       {{3, 1}, {3, 2}},
       true},
      {"EightBitTypedAround",
       "5\x9b"
       "12;40R\n\x1b[3;4R",
       "5\n",
       {{12, 40}, {3, 4}},
       false},
      {"LoneEightBit",
       "\x9b"
       "5\n\x9b[1;1R",
       "\x9b"
       "5\n\x9b[1;1R",
       {},
       false},
      {"EightBitThenAnswer",
       "\x9b\x9b"
       "1;1R",
       "\x9b",
       {{1, 1}},
       false},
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

// A terminal asked through a double: each question gets the next of the replies given, made of
// the bytes the terminal sent during the wait (answers and keys mixed) and the terminal's width;
// after the last, it cannot be asked. Ctrl+D is its end-of-file key. What the probe writes after
// the answers is noted with the question.
class RepliesInTurn : public terminal::WidthProbe {
 public:
  struct Reply {
    std::string sent;
    int columns = 0;
  };
  explicit RepliesInTurn(std::vector<Reply> replies, int* asked = nullptr,
                         std::vector<std::string>* requests = nullptr,
                         std::vector<std::string>* written_after = nullptr)
      : replies_(std::move(replies)),
        asked_(asked),
        requests_(requests),
        written_after_(written_after) {}
  std::optional<terminal::ProbeReply> TryNow(std::string_view request,
                                             const terminal::AfterAnswers& after) override {
    EXPECT_EQ(request.substr(request.size() - 3), "\x1b[c") << "the attributes asked for last";
    if (asked_ != nullptr) ++*asked_;
    if (requests_ != nullptr) requests_->emplace_back(request);
    if (next_ == replies_.size()) return std::nullopt;
    const Reply& given = replies_[next_++];
    terminal::ProbeReply reply;
    reply.editing.end_of_file = 0x04;
    reply.columns = given.columns;
    reply.answers.Take(given.sent, reply.keys);
    if (written_after_ != nullptr) written_after_->push_back(after(reply.answers));
    return reply;
  }
  bool AsksInput() const override { return true; }
  // It never keeps the terminal for answers owed, and gives nothing back: none of its questions
  // owes one by its deadline.
  bool GivesBack() const override { return true; }
  terminal::AnsweringTerminal& Owing() override { return silent_; }
  void Show(std::string_view) override {}
  size_t GiveBack(std::string_view keys) override { return keys.size(); }

 private:
  testing_support::TimedTerminal silent_;
  std::vector<Reply> replies_;
  size_t next_ = 0;
  int* asked_;
  std::vector<std::string>* requests_;
  std::vector<std::string>* written_after_;
};

const std::string kNarrowAnswers = "\x1b[3;1R\x1b[3;2R\x1b[?62c";

// The probe over those replies, asked once as the streams open it.
std::unique_ptr<terminal::TerminalProbe> AskedProbe(std::vector<RepliesInTurn::Reply> replies,
                                                    int* asked = nullptr,
                                                    terminal::RenderingSink* sink = nullptr) {
  std::vector<terminal::RenderingSink*> sinks;
  if (sink != nullptr) sinks.push_back(sink);
  auto probe = std::make_unique<terminal::TerminalProbe>(
      std::make_unique<RepliesInTurn>(std::move(replies), asked), "+", std::move(sinks));
  EXPECT_TRUE(probe->Ask());
  return probe;
}

// The input after a probe: what was typed during it first (finished lines, then the open line
// in reads of its own, then the end if it came), then the terminal's, from which only the
// answers still owed are dropped; a held escape is given back at the end.
TEST(ProbedTerminalSourceTest, TypedDuringTheProbeFirstThenOnlyOwedAnswersDropped) {
  struct Case {
    const char* name;
    std::string sent;  // during the probe's wait
    std::string terminal;
    std::string read;
  };
  const Case cases[] = {
      {"all answered", "5\n" + kNarrowAnswers, "1R2\n\x1b[?62c\x1b", "5\n1R2\n\x1b[?62c\x1b"},
      // An answer cut off: all three owed.
      {"all owed", "5\n\x1b[3;", "1R2\n\x1b[?62c\x1b", "5\n2\n\x1b"},
      // Once the owed answers have come, answer-shaped input passes.
      {"two owed", "\x1b[1;1R5\n\x1b[3;", "1R\x1b[?62c2\n\x1b[4;4R", "5\n2\n\x1b[4;4R"},
      {"open line", "5\n" + kNarrowAnswers + "1", "6\n", "5\n|16\n"},
      {"ended", "5\n" + kNarrowAnswers + "\x04", "6\n", "5\n"},
  };
  for (const Case& c : cases) {
    terminal::ProbedTerminalSource source(
        std::make_unique<testing_support::MemorySource>(c.terminal), AskedProbe({{c.sent}}));
    EXPECT_EQ(ReadAll(source), c.read) << c.name;
  }
}

// Every late answer counts towards those owed, an attributes answer after one the probe saw as
// well, so that no more than those owed are dropped.
TEST(ProbedTerminalSourceTest, NoMoreAnswersDroppedThanOwed) {
  // The positions never came.
  terminal::ProbedTerminalSource source(
      std::make_unique<testing_support::MemorySource>("\x1b[?62c\x1b[2;2R\x1b[?62c\x1b[3;3R5\n"),
      AskedProbe({{"\x1b[?62c"}}));
  EXPECT_EQ(ReadAll(source), "\x1b[?62c\x1b[3;3R5\n");
}

// What is owed adds up: answers owed by one question and then by another are all dropped, and
// only those.
TEST(OwedAnswersTest, WhatIsOwedAddsUp) {
  terminal::OwedAnswers owed;
  owed.Add(1, terminal::AnswerReader());
  owed.Add(2, terminal::AnswerReader());
  EXPECT_EQ(owed.Count(), 3);
  std::string input;
  owed.Take("\x1b[?62c1\x1b[1;1R\x1b[1;2R\x1b[3;3R", input);
  owed.Release(input);
  EXPECT_EQ(input, "1\x1b[3;3R");
  EXPECT_EQ(owed.Count(), 0);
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
  auto probe = std::make_unique<terminal::TerminalProbe>(
      std::make_unique<RepliesInTurn>(std::vector<RepliesInTurn::Reply>{{kNarrowAnswers + "7\n"}},
                                      &tries),
      "+", std::vector<terminal::RenderingSink*>{});
  terminal::ProbedTerminalSource source(std::move(owned), std::move(probe));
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

// The positions came at once, the glyph at the right margin, the attributes not: no question is
// asked while that answer is owed, so that it is not taken for a later question's. Once it has
// come (and been dropped), the next wait asks again, and that question measures.
TEST(ProbedTerminalSourceTest, NoQuestionWhileAnAnswerIsOwed) {
  int asked = 0;
  terminal::RenderingSink shown(std::make_unique<testing_support::MemorySink>(),
                                charset::OpenConverter("UTF-8"), 1);
  auto terminal_input = std::make_unique<QuietTerminal>("\x1b[?62c5\n");
  QuietTerminal* terminal = terminal_input.get();
  terminal::ProbedTerminalSource source(
      std::move(terminal_input),
      AskedProbe({{"\x1b[1;9R\x1b[1;10R", 10}, {"\x1b[2;1R\x1b[2;3R\x1b[?62c", 10}}, &asked,
                 &shown));
  char buffer[8];
  const runtime::ReadOutcome first = source.Read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, first.count), "5\n") << "the late answer dropped";
  EXPECT_EQ(asked, 1) << "asked while an answer was owed";
  EXPECT_EQ(shown.AmbiguousWidth(), 1);
  terminal->ready_ = false;
  EXPECT_EQ(source.Read(buffer, sizeof buffer).count, 0u);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(shown.AmbiguousWidth(), 2) << "measured by the second question";
}

// The questions of a probe: "ä" (in UTF-8) between two cursor-position requests, and the glyph.
std::string Question(std::string_view shown) {
  return "\x1b"
         "7\x1b[6n" +
         std::string(shown) + "\x1b[6n\x1b[c";
}
const std::string kSetQuestion = Question("\xC3\xA4");
const std::string kGlyphQuestion = Question("+");

// A terminal whose set is not known is first asked whether it decodes UTF-8: "ä" moving the
// cursor exactly one column on its row tells it does, and the glyph is asked straight away; the
// keys typed during both questions are edited as one. Any other move, or no answer, leaves the
// sinks the ASCII they had for the run, and the glyph is not asked.
TEST(TerminalProbeTest, SetIsAskedBeforeTheGlyph) {
  const std::string wide = "\x1b[3;1R\x1b[3;3R\x1b[?62c";
  struct Case {
    const char* name;
    std::vector<RepliesInTurn::Reply> replies;
    std::vector<std::string> requests;
    std::string shown;  // "┌" and "x" written after the probe
    std::string typed;  // what the probe gives the input
  };
  const Case cases[] = {
      {"UTF-8", {{kNarrowAnswers}, {kNarrowAnswers}}, {kSetQuestion, kGlyphQuestion}, "┌─x", ""},
      {"UTF-8, wide", {{kNarrowAnswers}, {wide}}, {kSetQuestion, kGlyphQuestion}, "┌x", ""},
      {"UTF-8, typed meanwhile",
       {{"4" + kNarrowAnswers}, {"2\n" + wide}},
       {kSetQuestion, kGlyphQuestion},
       "┌x",
       "42\n"},
      {"UTF-8, glyph not answered",
       {{kNarrowAnswers}, {""}},
       {kSetQuestion, kGlyphQuestion},
       "┌─x",
       ""},
      {"UTF-8 in 8-bit answers",
       {{"\x9b"
         "3;1R\x9b"
         "3;2R\x9b?62c"},
        {"\x9b"
         "3;1R\x9b"
         "3;3R\x9b?62c"}},
       {kSetQuestion, kGlyphQuestion},
       "┌x",
       ""},
      {"8-bit", {{wide}}, {kSetQuestion}, ".-x", ""},
      {"8-bit, wide currency sign", {{"\x1b[3;1R\x1b[3;4R\x1b[?62c"}}, {kSetQuestion}, ".-x", ""},
      {"not moved", {{"\x1b[3;1R\x1b[3;1R\x1b[?62c"}}, {kSetQuestion}, ".-x", ""},
      {"next row", {{"\x1b[3;9R\x1b[4;1R\x1b[?62c"}}, {kSetQuestion}, ".-x", ""},
      {"no answer", {{""}}, {kSetQuestion}, ".-x", ""},
      {"one position", {{"\x1b[3;1R\x1b[?62c"}}, {kSetQuestion}, ".-x", ""},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<testing_support::MemorySink>();
    testing_support::MemorySink* screen = owned.get();
    terminal::RenderingSink sink(std::move(owned), charset::OpenConverter("ASCII"), 1, nullptr,
                                 bracket::kLineArt);
    int asked = 0;
    std::vector<std::string> requests;
    terminal::TerminalProbe probe(std::make_unique<RepliesInTurn>(c.replies, &asked, &requests),
                                  "+", std::vector<terminal::RenderingSink*>{&sink},
                                  charset::OpenConverter("UTF-8"));
    EXPECT_TRUE(probe.Ask()) << c.name;
    EXPECT_FALSE(probe.Ask()) << c.name << ": asked again";
    EXPECT_EQ(requests, c.requests) << c.name;
    const std::string written = std::string(bracket::kGlyphUpperCorner) + "x";
    ASSERT_EQ(sink.Write(written.data(), written.size()).error, 0);
    EXPECT_EQ(screen->Bytes(), c.shown) << c.name;
    std::string typed;
    char buffer[16];
    while (const std::optional<runtime::ReadOutcome> held = probe.Give(buffer, sizeof buffer)) {
      if (held->count == 0) break;
      typed.append(buffer, held->count);
    }
    EXPECT_EQ(typed, c.typed) << c.name;
  }
}

// Where "ä" stood too near the right margin to show its width, the set is asked again when the
// input next waits, and the glyph after it.
TEST(TerminalProbeTest, SetAtTheRightMarginIsAskedAgain) {
  auto owned = std::make_unique<testing_support::MemorySink>();
  testing_support::MemorySink* screen = owned.get();
  terminal::RenderingSink sink(std::move(owned), charset::OpenConverter("ASCII"), 1, nullptr,
                               bracket::kLineArt);
  std::vector<std::string> requests;
  terminal::TerminalProbe probe(
      std::make_unique<RepliesInTurn>(
          std::vector<RepliesInTurn::Reply>{{"\x1b[1;9R\x1b[1;10R\x1b[?62c", 10},
                                            {"\x1b[2;1R\x1b[2;2R\x1b[?62c", 10},
                                            {"\x1b[2;1R\x1b[2;3R\x1b[?62c", 10}},
          nullptr, &requests),
      "+", std::vector<terminal::RenderingSink*>{&sink}, charset::OpenConverter("UTF-8"));
  EXPECT_TRUE(probe.Ask());
  const std::string written = std::string(bracket::kGlyphUpperCorner) + "\r\n";
  ASSERT_EQ(sink.Write(written.data(), written.size()).error, 0);
  EXPECT_TRUE(probe.Ask());
  ASSERT_EQ(sink.Write(written.data(), written.size()).error, 0);
  EXPECT_EQ(requests, (std::vector<std::string>{kSetQuestion, kSetQuestion, kGlyphQuestion}));
  EXPECT_EQ(screen->Bytes(), ".\r\n┌\r\n");
}

// A question whose character meets the right margin is asked again once, at the next wait, and
// no more, though the prompt ends at the margin too: the width stays the default, and a terminal
// whose set is not known stays ASCII.
TEST(TerminalProbeTest, MarginIsAskedAgainOnlyOnce) {
  const RepliesInTurn::Reply at_margin = {"\x1b[1;26R\x1b[1;26R\x1b[?62c", 26};
  const RepliesInTurn::Reply wrapped = {"\x1b[1;25R\x1b[2;2R\x1b[?62c", 25};
  struct Case {
    const char* name;
    bool set_unknown;
    std::vector<RepliesInTurn::Reply> replies;
    std::vector<std::string> requests;
    std::string shown;  // "┌" and "x" written after the probe
  };
  const Case cases[] = {
      {"glyph",
       false,
       {at_margin, at_margin, at_margin, at_margin},
       {kGlyphQuestion, kGlyphQuestion},
       "┌─x"},
      {"glyph wrapped",
       false,
       {wrapped, wrapped, wrapped},
       {kGlyphQuestion, kGlyphQuestion},
       "┌─x"},
      {"set",
       true,
       {at_margin, at_margin, at_margin, at_margin},
       {kSetQuestion, kSetQuestion},
       ".-x"},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<testing_support::MemorySink>();
    testing_support::MemorySink* screen = owned.get();
    std::span<const charset::LineArt> line_art;
    if (c.set_unknown) line_art = bracket::kLineArt;
    terminal::RenderingSink sink(std::move(owned),
                                 charset::OpenConverter(c.set_unknown ? "ASCII" : "UTF-8"), 1,
                                 nullptr, line_art);
    std::vector<std::string> requests;
    terminal::TerminalProbe probe(std::make_unique<RepliesInTurn>(c.replies, nullptr, &requests),
                                  "+", std::vector<terminal::RenderingSink*>{&sink},
                                  c.set_unknown ? charset::OpenConverter("UTF-8") : nullptr);
    EXPECT_TRUE(probe.Ask()) << c.name;
    EXPECT_TRUE(probe.Ask()) << c.name << ": not asked again at the next wait";
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(probe.Ask()) << c.name << ": asked a third time";
    EXPECT_EQ(requests, c.requests) << c.name;
    const std::string written = std::string(bracket::kGlyphUpperCorner) + "x";
    ASSERT_EQ(sink.Write(written.data(), written.size()).error, 0);
    EXPECT_EQ(screen->Bytes(), c.shown) << c.name;
  }
}

// The glyph (or "ä") is erased once the answers tell where it went: where it was written, unless
// it wrapped from the margin onto the next row, which is then erased from its start, the cursor
// left there at a line start; without both positions, where it was written.
TEST(TerminalProbeTest, GlyphIsErasedWhereItWent) {
  const std::string put_back =
      "\x1b"
      "8\x1b[K";
  struct Case {
    const char* name;
    std::string sent;
    std::string erase;
    bool inside_a_line;
  };
  const Case cases[] = {
      {"inside a line", "\x1b[3;5R\x1b[3;6R\x1b[?62c", put_back, true},
      {"at a line start", "\x1b[3;1R\x1b[3;3R\x1b[?62c", put_back, false},
      {"on the margin's cell", "\x1b[3;80R\x1b[3;80R\x1b[?62c", put_back, true},
      {"wrapped", "\x1b[3;80R\x1b[4;2R\x1b[?62c", "\x1b[4;1H\x1b[K", false},
      {"wrapped two columns wide", "\x1b[7;80R\x1b[8;3R\x1b[?62c", "\x1b[8;1H\x1b[K", false},
      {"wrapped at the bottom row", "\x1b[24;80R\x1b[24;2R\x1b[?62c", "\x1b[24;1H\x1b[K", false},
      {"one position", "\x1b[3;80R\x1b[?62c", put_back, true},
      {"no answer", "", put_back, false},
  };
  for (const bool set_unknown : {false, true}) {
    for (const Case& c : cases) {
      std::vector<std::string> written_after;
      terminal::RenderingSink sink(std::make_unique<testing_support::MemorySink>(),
                                   charset::OpenConverter("ASCII"), 1);
      terminal::TerminalProbe probe(
          std::make_unique<RepliesInTurn>(std::vector<RepliesInTurn::Reply>{{c.sent, 80}}, nullptr,
                                          nullptr, &written_after),
          "+", std::vector<terminal::RenderingSink*>{&sink},
          set_unknown ? charset::OpenConverter("UTF-8") : nullptr);
      EXPECT_TRUE(probe.Ask()) << c.name;
      EXPECT_EQ(written_after, std::vector<std::string>{c.erase})
          << c.name << (set_unknown ? ", the set asked" : "");
      EXPECT_EQ(probe.CursorInsideALine(), c.inside_a_line) << c.name;
    }
  }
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
