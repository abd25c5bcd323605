#include "terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <limits>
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
  bool utf8_introducer = false;  // C2 9B introduces an answer too
};

constexpr int kLargest = std::numeric_limits<int>::max();
// The device attributes of a terminal that reports many, 41 bytes with ESC [.
const std::string kLongAttributes = "\x1b[?65;1;2;6;9;15;16;17;18;21;22;28;29;11c";
// Attributes answers of `size` bytes in all, with ESC [.
std::string AttributesOfSize(size_t size) {
  std::string answer = "\x1b[?";
  while (answer.size() < size - 1) answer += answer.size() % 2 == 0 ? "1" : ";";
  return answer + "c";
}
// A cursor position whose row alone is longer than any answer.
const std::string kLongRow = std::string("\x1b[") + std::string(300, '1') + ";1R";
// C2 9B, the UTF-8 of the 8-bit introducer.
const std::string kUtf8Csi = "\xc2\x9b";

// Every split of the bytes gives the same: answers picked out, every other byte given back.
TEST(AnswerReaderTest, PicksOutAnswersInAnyPieces) {
  ASSERT_EQ(kLongAttributes.size(), 41u);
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
      // A number too long for an int is at the margin, past every column.
      {"TenDigits", "\x1b[1234567890;1R", "", {{1234567890, 1}}, false},
      {"LongNumber", "\x1b[21474836470;1R", "", {{kLargest, 1}}, false},
      {"LongestNumbers",
       "\x1b[2147483647;99999999999999999999999R",
       "",
       {{kLargest, kLargest}},
       false},
      {"LongNumberAfterZeros", "\x1b[0000000000012;0R", "", {{12, 0}}, false},
      {"AttributesOnly", "\x1b[?c", "", {}, true},
      // However many attributes a terminal reports.
      {"LongAttributes", kLongAttributes, "", {}, true},
      {"LongAttributesTypedAround", "5" + kLongAttributes + "\n", "5\n", {}, true},
      {"LongestAnswer", AttributesOfSize(256), "", {}, true},
      {"LongerThanAnyAnswer", AttributesOfSize(257), AttributesOfSize(257), {}, false},
      {"LongerThanAnyPosition", kLongRow, kLongRow, {}, false},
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
      {"EightBitLongAttributes", std::string("\x9b") + kLongAttributes.substr(2), "", {}, true},
      // From a terminal that decodes UTF-8 and sends 8-bit controls: C2 9B, where that counts.
      {"Utf8EightBit",
       kUtf8Csi + "3;1R" + kUtf8Csi + "3;2R" + kUtf8Csi + "?62;22c",
       "",
       {{3, 1}, {3, 2}},
       true,
       true},
      {"Utf8EightBitLongAttributes", kUtf8Csi + kLongAttributes.substr(2), "", {}, true, true},
      // Elsewhere the C2 is typed, and 0x9B alone introduces the answer.
      {"Utf8EightBitWhereItDoesNotCount",
       kUtf8Csi + "3;1R" + kUtf8Csi + "?62;22c",
       "\xc2\xc2",
       {{3, 1}},
       true},
      // A C2 that starts no answer is the lead byte of a typed character, given back as it came.
      {"TypedCharactersAround",
       "\xc2\xa2" + kUtf8Csi + "12;40R\xc3\xa4\xc2\xc2\x9b?1c\xc2",
       "\xc2\xa2\xc3\xa4\xc2\xc2",
       {{12, 40}},
       true,
       true},
      {"LeadThenEscapeAnswer", "\xc2\x1b[1;1R", "\xc2", {{1, 1}}, false, true},
      {"LoneUtf8EightBit",
       kUtf8Csi + "5\n" + kUtf8Csi + "[1;1R",
       kUtf8Csi + "5\n" + kUtf8Csi + "[1;1R",
       {},
       false,
       true},
  };
  for (const AnswerCase& c : cases) {
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      AnswerReader reader(c.utf8_introducer);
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
  std::optional<terminal::ProbeReply> TryNow(std::string_view request, AnswerReader answers,
                                             const terminal::AfterAnswers& after) override {
    EXPECT_EQ(request.substr(request.size() - 3), "\x1b[c") << "the attributes asked for last";
    if (asked_ != nullptr) ++*asked_;
    if (requests_ != nullptr) requests_->emplace_back(request);
    if (next_ == replies_.size()) return std::nullopt;
    const Reply& given = replies_[next_++];
    terminal::ProbeReply reply;
    reply.answers = std::move(answers);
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
  int32_t ScreenFailure() const override { return 0; }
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
// `decodes_utf8` as the probe takes it.
std::unique_ptr<terminal::TerminalProbe> AskedProbe(std::vector<RepliesInTurn::Reply> replies,
                                                    int* asked = nullptr,
                                                    terminal::RenderingSink* sink = nullptr,
                                                    bool decodes_utf8 = false) {
  std::vector<terminal::RenderingSink*> sinks;
  if (sink != nullptr) sinks.push_back(sink);
  auto probe = std::make_unique<terminal::TerminalProbe>(
      std::make_unique<RepliesInTurn>(std::move(replies), asked),
      terminal::ProbeCharacters{"+", ""}, std::move(sinks), std::nullopt, decodes_utf8);
  EXPECT_TRUE(probe->Ask());
  return probe;
}

// The input after a probe: what was typed during it first (finished lines, then the open line
// in reads of its own, then the end if it came), then the terminal's, from which only the
// answers still owed are dropped; a held escape is given back at the end. Where nothing is
// owed, what the probe held as the start of an answer was typed, and comes in its place.
TEST(ProbedTerminalSourceTest, TypedDuringTheProbeFirstThenOnlyOwedAnswersDropped) {
  struct Case {
    const char* name;
    std::string sent;  // during the probe's wait
    std::string terminal;
    std::string read;
    bool decodes_utf8 = false;
  };
  const std::string utf8_answers = kUtf8Csi + "3;1R" + kUtf8Csi + "3;2R" + kUtf8Csi + "?62c";
  const Case cases[] = {
      {"all answered", "5\n" + kNarrowAnswers, "1R2\n\x1b[?62c\x1b", "5\n1R2\n\x1b[?62c\x1b"},
      // Escape typed right after the last answer, in the same read.
      {"escape after the answers", "5\n" + kNarrowAnswers + "\x1b", "x\n", "5\n|\x1bx\n"},
      {"lead byte after the answers", kNarrowAnswers + "\xc2", "\xa2\n", "|\xc2\xa2\n", true},
      {"long attributes", "5\n\x1b[3;1R\x1b[3;2R" + kLongAttributes, "2\n", "5\n2\n"},
      // From a terminal taken to decode UTF-8, answers introduced by C2 9B, on time or late.
      {"C2 9B", "5\n" + utf8_answers, "2\n", "5\n2\n", true},
      {"C2 9B owed", "5\n" + kUtf8Csi + "3;1R" + kUtf8Csi + "3;", "2R\xc2\xa2" + kUtf8Csi + "?62c",
       "5\n\xc2\xa2", true},
      // Elsewhere only ESC [ and 0x9B introduce them, and the C2 is typed.
      {"C2 9B where it does not count", utf8_answers, "2\n",
       "|\xc2\xc2\xc2"
       "2\n"},
      // An answer cut off: all three owed.
      {"all owed", "5\n\x1b[3;", "1R2\n\x1b[?62c\x1b", "5\n2\n\x1b"},
      // Once the owed answers have come, answer-shaped input passes.
      {"two owed", "\x1b[1;1R5\n\x1b[3;", "1R\x1b[?62c2\n\x1b[4;4R", "5\n2\n\x1b[4;4R"},
      {"open line", "5\n" + kNarrowAnswers + "1", "6\n", "5\n|16\n"},
      {"ended", "5\n" + kNarrowAnswers + "\x04", "6\n", "5\n"},
  };
  for (const Case& c : cases) {
    terminal::ProbedTerminalSource source(
        std::make_unique<testing_support::MemorySource>(c.terminal),
        AskedProbe({{c.sent}}, nullptr, nullptr, c.decodes_utf8));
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

// Late answers are picked out by the rule for C2 9B of the reader that read the question's, or
// the one set since; a long attributes answer counts as any other.
TEST(OwedAnswersTest, LateAnswersFollowTheRuleForC29B) {
  struct Case {
    const char* name;
    bool reader_rule;
    std::optional<bool> set_since;
    std::string late;
    std::string input;
  };
  const std::string late = kUtf8Csi + "1;1R\xc2\xa2" + kUtf8Csi + "?62c" + kUtf8Csi + "3;3R";
  const Case cases[] = {
      {"the reader's", true, std::nullopt, late, "\xc2\xa2" + kUtf8Csi + "3;3R"},
      {"set since", false, true, late, "\xc2\xa2" + kUtf8Csi + "3;3R"},
      {"where it does not count", false, std::nullopt, late,
       "\xc2\xc2\xa2\xc2" + kUtf8Csi + "3;3R"},
      {"taken back", true, false, late, "\xc2\xc2\xa2\xc2" + kUtf8Csi + "3;3R"},
      {"long attributes", false, std::nullopt, "\x1b[1;1R5" + kLongAttributes + "\x1b[?62c",
       "5\x1b[?62c"},
  };
  for (const Case& c : cases) {
    terminal::OwedAnswers owed;
    owed.Add(2, AnswerReader(c.reader_rule));
    if (c.set_since) owed.SetUtf8Introducer(*c.set_since);
    std::string input;
    for (const char byte : c.late) owed.Take(std::string_view(&byte, 1), input);
    owed.Release(input);
    EXPECT_EQ(input, c.input) << c.name;
    EXPECT_EQ(owed.Count(), 0) << c.name;
  }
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
      terminal::ProbeCharacters{"+", ""}, std::vector<terminal::RenderingSink*>{});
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

// The questions of a probe: the characters asked, each between two cursor-position requests,
// then the device attributes. "ä" (in UTF-8) tells whether the terminal decodes UTF-8; "+"
// stands for the glyph and "W" for the wide character.
std::string Question(const std::vector<std::string>& characters) {
  std::string question =
      "\x1b"
      "7\x1b[6n";
  for (const std::string& character : characters) question += character + "\x1b[6n";
  return question + "\x1b[c";
}
const std::string kSet = "\xC3\xA4";
const std::string kSetQuestion = Question({kSet});
const std::string kRestQuestion = Question({"+", "W"});
const std::string kUtf8Question = Question({kSet, "+", "W"});

// The answers of a terminal whose cursor stood at `row`;`column` and moved by each of `moves`
// columns, one character after another, then its device attributes.
std::string Answers(std::vector<int> moves, int row = 3, int column = 1) {
  std::string answers = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
  for (const int moved : moves) {
    column += moved;
    answers += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
  }
  return answers + "\x1b[?62c";
}

// What the locale says of a terminal's set, and so how its sink starts and what is asked.
enum class Locale {
  kNamesItsSet,  // the glyph and the wide character, shown UTF-8
  kNamesUtf8,    // "ä" with them, shown UTF-8 until the terminal answers otherwise
  kNamesNoSet,   // "ä" alone first, shown ASCII until the terminal answers that it decodes UTF-8
};

// A probe over the replies given, with the one sink it sets, shown at first as the locale has
// it. What the sink shows of "┌", "：" and "x" tells the set, the glyph's width and the wide
// character's.
struct ProbedScreen {
  ProbedScreen(Locale locale, std::vector<RepliesInTurn::Reply> replies) {
    auto owned = std::make_unique<testing_support::MemorySink>();
    screen = owned.get();
    const bool ascii = locale == Locale::kNamesNoSet;
    sink = std::make_unique<terminal::RenderingSink>(
        std::move(owned), charset::OpenConverter(ascii ? "ASCII" : "UTF-8"), 1, nullptr,
        bracket::kLineArt);
    std::optional<terminal::SetQuestion> set;
    if (locale != Locale::kNamesItsSet) {
      set = terminal::SetQuestion{locale == Locale::kNamesUtf8, charset::OpenConverter("UTF-8"),
                                  charset::OpenConverter("ASCII")};
    }
    probe = std::make_unique<terminal::TerminalProbe>(
        std::make_unique<RepliesInTurn>(std::move(replies), nullptr, &requests, &written_after),
        terminal::ProbeCharacters{"+", "W"}, std::vector<terminal::RenderingSink*>{sink.get()},
        std::move(set));
  }
  // What the sink shows of `text` (code page 932), and of "┌：x" when none is given.
  std::string Shown(std::string text = "") {
    if (text.empty()) text = std::string(bracket::kGlyphUpperCorner) + "\x81\x46x";
    const size_t before = screen->Bytes().size();
    EXPECT_EQ(sink->Write(text.data(), text.size()).error, 0);
    return screen->Bytes().substr(before);
  }
  // What the probe gives the input.
  std::string Typed() {
    std::string typed;
    char buffer[16];
    while (const std::optional<runtime::ReadOutcome> held = probe->Give(buffer, sizeof buffer)) {
      if (held->count == 0) break;
      typed.append(buffer, held->count);
    }
    return typed;
  }

  testing_support::MemorySink* screen;
  std::unique_ptr<terminal::RenderingSink> sink;
  std::vector<std::string> requests;
  std::vector<std::string> written_after;
  std::unique_ptr<terminal::TerminalProbe> probe;
};

// How "┌：x" shows: in UTF-8 with the glyph one column wide and the wide character two, as a
// UTF-8 xterm shows them; with the glyph two columns wide (xterm -cjk_width); on a terminal
// that shows every character one column wide (st started in the C locale); and as ASCII line art.
const std::string kUtf8Narrow = "┌─：x";
const std::string kUtf8Wide = "┌：x";
const std::string kOneColumn = "┌─： x";
const std::string kLineArt = ".-  x";

struct ProbeCase {
  const char* name;
  std::vector<RepliesInTurn::Reply> replies;
  std::vector<std::string> requests;
  std::string shown;       // "┌：x" written after the probe
  std::string typed = "";  // what the probe gives the input
};

void ExpectProbe(Locale locale, const ProbeCase& c) {
  ProbedScreen probed(locale, c.replies);
  EXPECT_TRUE(probed.probe->Ask()) << c.name;
  EXPECT_FALSE(probed.probe->Ask()) << c.name << ": asked again";
  EXPECT_EQ(probed.requests, c.requests) << c.name;
  EXPECT_EQ(probed.Shown(), c.shown) << c.name;
  EXPECT_EQ(probed.Typed(), c.typed) << c.name;
}

// A terminal whose set is not known is first asked whether it decodes UTF-8: "ä" moving the
// cursor exactly one column on its row tells it does, and the glyph and the wide character are
// asked straight away; the keys typed during both questions are edited as one. Any other move,
// or no answer, leaves the sinks the ASCII they had for the run, and nothing more is asked.
TEST(TerminalProbeTest, SetIsAskedBeforeTheGlyph) {
  const std::vector<std::string> both = {kSetQuestion, kRestQuestion};
  const ProbeCase cases[] = {
      {"UTF-8", {{Answers({1})}, {Answers({1, 2})}}, both, kUtf8Narrow},
      {"UTF-8, wide", {{Answers({1})}, {Answers({2, 2})}}, both, kUtf8Wide},
      {"UTF-8, every character one column", {{Answers({1})}, {Answers({1, 1})}}, both, kOneColumn},
      {"UTF-8, typed meanwhile",
       {{std::string("4") + Answers({1})}, {std::string("2\n") + Answers({2, 2})}},
       both,
       kUtf8Wide,
       "42\n"},
      {"UTF-8, glyph not answered", {{Answers({1})}, {""}}, both, kUtf8Narrow},
      {"UTF-8 in 8-bit answers",
       {{"\x9b"
         "3;1R\x9b"
         "3;2R\x9b?62c"},
        {"\x9b"
         "3;1R\x9b"
         "3;3R\x9b"
         "3;4R\x9b?62c"}},
       both,
       "┌： x"},
      // C2 9B introduces no answer to "ä", only those to the rest: the C2s are typed.
      {"UTF-8 in 8-bit answers as UTF-8",
       {{kUtf8Csi + "3;1R" + kUtf8Csi + "3;2R" + kUtf8Csi + "?62c"},
        {kUtf8Csi + "3;1R" + kUtf8Csi + "3;3R" + kUtf8Csi + "3;4R" + kUtf8Csi + "?62c"}},
       both,
       "┌： x",
       "\xc2\xc2\xc2"},
      {"8-bit", {{Answers({2})}}, {kSetQuestion}, kLineArt},
      {"8-bit, wide currency sign", {{Answers({3})}}, {kSetQuestion}, kLineArt},
      {"not moved", {{Answers({0})}}, {kSetQuestion}, kLineArt},
      {"next row", {{"\x1b[3;9R\x1b[4;1R\x1b[?62c"}}, {kSetQuestion}, kLineArt},
      {"no answer", {{""}}, {kSetQuestion}, kLineArt},
      {"one position", {{"\x1b[3;1R\x1b[?62c"}}, {kSetQuestion}, kLineArt},
  };
  for (const ProbeCase& c : cases) ExpectProbe(Locale::kNamesNoSet, c);
}

// Answers that come after the deadline tell what they would have told in time, once the last
// of them has come: an xterm started in the C locale whose answers come late is shown line art
// from then on, a late glyph's width is taken, and a terminal of no known set that answers late
// that it decodes UTF-8 is asked the rest at the next question. The answers are dropped, the
// keys typed amid them kept. Until the last has come nothing changes.
TEST(TerminalProbeTest, LateAnswersTellWhatTheyWouldHaveInTime) {
  struct Case {
    const char* name;
    Locale locale;
    std::string in_time;
    std::vector<std::string> late;  // in pieces, as the terminal's reads give them
    std::string shown_before_the_last;
    std::string shown;
    bool asks_again = false;
  };
  const std::string c_locale = Answers({2, 1, 3});
  const Case cases[] = {
      {"xterm in the C locale", Locale::kNamesUtf8, "", {c_locale}, kUtf8Narrow, kLineArt},
      {"xterm in the C locale, in pieces",
       Locale::kNamesUtf8,
       "[3;1R",
       {"[3;3R[3;4R", "[3;7R", "[?62c"},
       kUtf8Narrow,
       kLineArt},
      {"st in the C locale", Locale::kNamesUtf8, "", {Answers({1, 1, 1})}, kUtf8Narrow, kOneColumn},
      {"UTF-8 xterm, glyphs wide, the set told in time",
       Locale::kNamesUtf8,
       "[3;1R[3;2R",
       {"[3;4R[3;6R[?62c"},
       kUtf8Narrow,
       kUtf8Wide},
      {"its set, glyphs wide", Locale::kNamesItsSet, "", {Answers({2, 2})}, kUtf8Narrow, kUtf8Wide},
      {"no set, UTF-8", Locale::kNamesNoSet, "", {Answers({1})}, kLineArt, kUtf8Narrow, true},
      {"no set, 8-bit", Locale::kNamesNoSet, "", {Answers({2})}, kLineArt, kLineArt},
  };
  for (const Case& c : cases) {
    // The next question, if one is asked, is answered in time.
    ProbedScreen probed(c.locale, {{c.in_time}, {Answers({1, 2})}});
    ASSERT_TRUE(probed.probe->Ask()) << c.name;
    for (size_t i = 0; i < c.late.size(); ++i) {
      if (i + 1 == c.late.size()) {
        EXPECT_EQ(probed.Shown(), c.shown_before_the_last) << c.name;
      }
      probed.probe->Pass("k" + c.late[i]);
    }
    EXPECT_EQ(probed.Shown(), c.shown) << c.name;
    EXPECT_EQ(probed.Typed(), std::string(c.late.size(), 'k')) << c.name;
    EXPECT_EQ(probed.probe->Ask(), c.asks_again) << c.name;
    EXPECT_EQ(probed.requests.size(), c.asks_again ? 2U : 1U) << c.name;
  }
}

// Answers owed once a terminal has answered that it decodes UTF-8 may come introduced by C2 9B:
// those to the rest of the characters, and the last to "ä" when its two positions came in time.
// They are dropped, and what is typed around them kept.
TEST(TerminalProbeTest, AnswersOwedOnceUtf8IsKnownMayComeAsC29B) {
  struct Case {
    const char* name;
    std::vector<RepliesInTurn::Reply> replies;
    int questions;
    std::string late;
  };
  const Case cases[] = {
      {"to the rest",
       {{kNarrowAnswers}, {"\x1b[3;1R"}},
       2,
       kUtf8Csi + "3;2R\xc3\xa4" + kUtf8Csi + "3;4R" + kUtf8Csi + "?62c2\n"},
      {"to the set", {{"\x1b[3;1R\x1b[3;2R"}}, 1, "\xc3\xa4" + kUtf8Csi + "?62c2\n"},
  };
  for (const Case& c : cases) {
    int asked = 0;
    auto probe = std::make_unique<terminal::TerminalProbe>(
        std::make_unique<RepliesInTurn>(c.replies, &asked), terminal::ProbeCharacters{"+", "W"},
        std::vector<terminal::RenderingSink*>{},
        terminal::SetQuestion{false, charset::OpenConverter("UTF-8"),
                              charset::OpenConverter("ASCII")});
    EXPECT_TRUE(probe->Ask()) << c.name;
    EXPECT_EQ(asked, c.questions) << c.name;
    terminal::ProbedTerminalSource source(std::make_unique<testing_support::MemorySource>(c.late),
                                          std::move(probe));
    EXPECT_EQ(ReadAll(source),
              "\xc3\xa4"
              "2\n")
        << c.name;
  }
}

// Where the locale names UTF-8 the terminal is trusted until it answers, and "ä" is asked in the
// glyph's question, with the wide character: one round trip. A terminal on which "ä" moves the
// cursor other than exactly one column (an xterm started in the C locale: "Ã¤") is shown ASCII
// from then on, line art for the glyphs, and asked nothing more; one that does not answer stays
// UTF-8. A terminal that shows the wide character one column wide gets a fill after each.
TEST(TerminalProbeTest, SetIsAskedWithTheGlyphWhereTheLocaleNamesUtf8) {
  const std::vector<std::string> one = {kUtf8Question};
  const ProbeCase cases[] = {
      {"UTF-8 xterm", {{Answers({1, 1, 2})}}, one, kUtf8Narrow},
      {"UTF-8 xterm, glyphs wide", {{Answers({1, 2, 2})}}, one, kUtf8Wide},
      {"st in the C locale", {{Answers({1, 1, 1})}}, one, kOneColumn},
      {"xterm in the C locale", {{Answers({2, 1, 3})}}, one, kLineArt},
      {"8-bit, wide currency sign", {{Answers({3, 1, 3})}}, one, kLineArt},
      {"not moved", {{Answers({0, 1, 2})}}, one, kLineArt},
      {"next row", {{"\x1b[3;9R\x1b[4;1R\x1b[4;2R\x1b[4;4R\x1b[?62c"}}, one, kLineArt},
      {"no answer", {{""}}, one, kUtf8Narrow},
      {"only the set answered", {{"\x1b[3;1R\x1b[3;2R\x1b[?62c"}}, one, kUtf8Narrow},
      {"8-bit answers",
       {{"\x9b"
         "3;1R\x9b"
         "3;2R\x9b"
         "3;3R\x9b"
         "3;4R\x9b?62c"}},
       one,
       kOneColumn},
      {"typed meanwhile",
       {{"4\x1b[3;1R\x1b[3;3R2\n\x1b[3;4R\x1b[3;7R\x1b[?62c"}},
       one,
       kLineArt,
       "42\n"},
  };
  for (const ProbeCase& c : cases) ExpectProbe(Locale::kNamesUtf8, c);
}

// Every position asked for is owed until it comes: the answers still owed after a question of
// three characters (four positions and the attributes) are dropped from the terminal's bytes,
// and only those.
TEST(TerminalProbeTest, EveryPositionAskedIsOwed) {
  ProbedScreen probed(Locale::kNamesUtf8, {{"\x1b[3;1R\x1b[3;2R"}});
  ASSERT_TRUE(probed.probe->Ask());
  probed.probe->Pass("\x1b[3;3R\x1b[3;5R\x1b[?62c\x1b[9;9R5\n");
  EXPECT_EQ(probed.Typed(), "\x1b[9;9R5\n");
  EXPECT_EQ(probed.Shown(), kUtf8Narrow) << "trusted: the set was told, the widths not";
}

// Where a character stood too near the right margin to show its width, what it was to tell is
// asked again when the input next waits, and only that. "ä" there tells nothing: a locale that
// names UTF-8 is shown ASCII until a question tells that the terminal decodes it, so that the
// prompt written before then holds no byte an 8-bit terminal takes for a control.
TEST(TerminalProbeTest, WhatTheMarginHidIsAskedAgain) {
  struct Case {
    const char* name;
    Locale locale;
    std::vector<RepliesInTurn::Reply> replies;
    std::vector<std::string> requests;
    std::string shown;  // "┌：x" written after each question
  };
  const Case cases[] = {
      {"no set, ä",
       Locale::kNamesNoSet,
       {{"\x1b[1;9R\x1b[1;10R\x1b[?62c", 10}, {Answers({1}, 2), 10}, {Answers({2, 2}, 2), 10}},
       {kSetQuestion, kSetQuestion, kRestQuestion},
       kLineArt + kUtf8Wide},
      {"UTF-8, ä",
       Locale::kNamesUtf8,
       {{"\x1b[1;9R\x1b[1;10R\x1b[1;10R\x1b[1;10R\x1b[?62c", 10}, {Answers({1, 2, 2}, 2), 10}},
       {kUtf8Question, kUtf8Question},
       kLineArt + kUtf8Wide},
      {"UTF-8, ä 8-bit asked again",
       Locale::kNamesUtf8,
       {{"\x1b[1;9R\x1b[1;10R\x1b[1;10R\x1b[1;10R\x1b[?62c", 10}, {Answers({2, 1, 3}, 2), 10}},
       {kUtf8Question, kUtf8Question},
       kLineArt + kLineArt},
      // "ä" told, and the glyph: the wide character stood at the margin and is asked alone.
      {"UTF-8, wide character",
       Locale::kNamesUtf8,
       {{"\x1b[1;7R\x1b[1;8R\x1b[1;9R\x1b[1;10R\x1b[?62c", 10}, {Answers({1}, 2), 10}},
       {kUtf8Question, Question({"W"})},
       kUtf8Narrow + kOneColumn},
      {"known set, glyph",
       Locale::kNamesItsSet,
       {{"\x1b[1;9R\x1b[1;10R\x1b[1;10R\x1b[?62c", 10}, {Answers({2, 1}, 2), 10}},
       {kRestQuestion, kRestQuestion},
       kUtf8Narrow + "┌： x"},
  };
  for (const Case& c : cases) {
    ProbedScreen probed(c.locale, c.replies);
    std::string shown;
    while (probed.probe->Ask()) shown += probed.Shown();
    EXPECT_EQ(probed.requests, c.requests) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

// A question whose character meets the right margin is asked again once, at the next wait, and
// no more, though the prompt ends at the margin too: the width stays the default, and a terminal
// whose set is not known (or was in doubt) stays ASCII.
TEST(TerminalProbeTest, MarginIsAskedAgainOnlyOnce) {
  // Each question answered whole: "ä" (and what follows it) or the glyph at the margin.
  const RepliesInTurn::Reply set_at_margin = {"\x1b[1;26R\x1b[1;26R\x1b[?62c", 26};
  const RepliesInTurn::Reply at_margin = {"\x1b[1;26R\x1b[1;26R\x1b[1;26R\x1b[?62c", 26};
  const RepliesInTurn::Reply wrapped = {"\x1b[1;25R\x1b[2;2R\x1b[2;4R\x1b[?62c", 25};
  const RepliesInTurn::Reply all_at_margin = {"\x1b[1;26R\x1b[1;26R\x1b[1;26R\x1b[1;26R\x1b[?62c",
                                              26};
  struct Case {
    const char* name;
    Locale locale;
    std::vector<RepliesInTurn::Reply> replies;
    std::vector<std::string> requests;
    std::string shown;  // "┌：x" written after the probe
  };
  const Case cases[] = {
      {"glyph",
       Locale::kNamesItsSet,
       {at_margin, at_margin, at_margin, at_margin},
       {kRestQuestion, kRestQuestion},
       kUtf8Narrow},
      // The wide character after it, on the next row, was measured.
      {"glyph wrapped",
       Locale::kNamesItsSet,
       {wrapped, wrapped, wrapped},
       {kRestQuestion, Question({"+"})},
       kUtf8Narrow},
      {"set",
       Locale::kNamesNoSet,
       {set_at_margin, set_at_margin, set_at_margin, set_at_margin},
       {kSetQuestion, kSetQuestion},
       kLineArt},
      {"set with the glyph",
       Locale::kNamesUtf8,
       {all_at_margin, all_at_margin, all_at_margin, all_at_margin},
       {kUtf8Question, kUtf8Question},
       kLineArt},
  };
  for (const Case& c : cases) {
    ProbedScreen probed(c.locale, c.replies);
    EXPECT_TRUE(probed.probe->Ask()) << c.name;
    EXPECT_TRUE(probed.probe->Ask()) << c.name << ": not asked again at the next wait";
    for (int i = 0; i < 2; ++i)
      EXPECT_FALSE(probed.probe->Ask()) << c.name << ": asked a third time";
    EXPECT_EQ(probed.requests, c.requests) << c.name;
    EXPECT_EQ(probed.Shown(), c.shown) << c.name;
  }
}

// The characters are erased once the answers tell where they went: where they were written,
// unless one wrapped onto the next row. Then each row they wrapped onto is erased from its
// start, counted back from the last answer for a scroll at the bottom row; where the first one
// wrapped (from a line that fills the width), the cursor is left at the start of its row; where
// a later one did, it goes back where the first was written and the line is erased from there.
// Without two positions, where they were written.
TEST(TerminalProbeTest, GlyphIsErasedWhereItWent) {
  const std::string put_back =
      "\x1b"
      "8\x1b[K";
  struct Case {
    const char* name;
    Locale locale;
    std::string sent;
    std::string erase;
    bool inside_a_line;
  };
  const Case cases[] = {
      {"inside a line", Locale::kNamesItsSet, "\x1b[3;5R\x1b[3;6R\x1b[3;8R\x1b[?62c", put_back,
       true},
      {"at a line start", Locale::kNamesNoSet, "\x1b[3;1R\x1b[3;3R\x1b[?62c", put_back, false},
      {"on the margin's cell", Locale::kNamesNoSet, "\x1b[3;80R\x1b[3;80R\x1b[?62c", put_back,
       true},
      {"wrapped", Locale::kNamesNoSet, "\x1b[3;80R\x1b[4;2R\x1b[?62c", "\x1b[4;1H\x1b[K", false},
      {"wrapped two columns wide", Locale::kNamesItsSet, "\x1b[7;80R\x1b[8;3R\x1b[8;5R\x1b[?62c",
       "\x1b[8;1H\x1b[K", false},
      {"wrapped at the bottom row", Locale::kNamesUtf8,
       "\x1b[24;80R\x1b[24;2R\x1b[24;3R\x1b[24;5R\x1b[?62c", "\x1b[24;1H\x1b[K", false},
      {"a later one wrapped", Locale::kNamesUtf8,
       "\x1b[3;77R\x1b[3;78R\x1b[3;80R\x1b[4;3R\x1b[?62c", "\x1b[4;1H\x1b[K\x1b[3;77H\x1b[K", true},
      {"a later one wrapped at the bottom row", Locale::kNamesUtf8,
       "\x1b[24;76R\x1b[24;78R\x1b[24;79R\x1b[24;2R\x1b[?62c", "\x1b[24;1H\x1b[K\x1b[23;76H\x1b[K",
       true},
      {"one position", Locale::kNamesUtf8, "\x1b[3;80R\x1b[?62c", put_back, true},
      {"no answer", Locale::kNamesUtf8, "", put_back, false},
  };
  for (const Case& c : cases) {
    ProbedScreen probed(c.locale, {{c.sent, 80}});
    EXPECT_TRUE(probed.probe->Ask()) << c.name;
    EXPECT_EQ(probed.written_after, std::vector<std::string>{c.erase}) << c.name;
    EXPECT_EQ(probed.probe->CursorInsideALine(), c.inside_a_line) << c.name;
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
