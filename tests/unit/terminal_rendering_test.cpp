#include "terminal/terminal_rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bracket/draw_range.h"
#include "bracket/glyphs.h"
#include "bracket_rows.h"
#include "charset/code_page_converter.h"
#include "charset/east_asian_width.h"
#include "cp932.h"
#include "dialogue/prompt.h"
#include "expected_rows.h"
#include "memory_stream.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_output.h"

namespace {

using testing_support::Cp932;

// A converter into the named set, or null where this system has none.
std::unique_ptr<charset::CodePageConverter> Converter(const char* name) {
  return charset::OpenConverter(name);
}

// A rendering sink over a memory terminal of the given set and ambiguous width.
struct RenderedTerminal {
  explicit RenderedTerminal(std::unique_ptr<charset::CodePageConverter> charset,
                            int ambiguous_width = 1, terminal::CursorColumn* cursor = nullptr,
                            std::span<const charset::LineArt> line_art = {}) {
    auto owned = std::make_unique<testing_support::MemorySink>();
    terminal = owned.get();
    sink = std::make_unique<terminal::RenderingSink>(std::move(owned), std::move(charset),
                                                     ambiguous_width, cursor, line_art);
  }
  runtime::WriteOutcome Write(const std::string& bytes) {
    return sink->Write(bytes.data(), bytes.size());
  }
  testing_support::MemorySink* terminal;
  std::unique_ptr<terminal::RenderingSink> sink;
};

// Every case here needs iconv's code page 932 and UTF-8; without them there is nothing to test.
class TerminalRenderingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Converter("UTF-8") == nullptr) GTEST_SKIP() << "no CP932 to UTF-8 converter";
  }
  static RenderedTerminal Utf8Terminal(int ambiguous_width = 1) {
    return RenderedTerminal(Converter("UTF-8"), ambiguous_width);
  }
};

// Each followed, in a write of its own, by more on its row.
// How much of a rendering the characters of `input` take when more follows them on the row:
// their fills included, as what a failed write counts as written reached the terminal.
size_t CountedSize(const std::string& input, int ambiguous_width = 1) {
  size_t i = 0;
  while (i < input.size()) i += charset::IsLeadByte(static_cast<unsigned char>(input[i])) ? 2 : 1;
  // A lead byte at the end is not shown yet, and the "x" would end it.
  const bool cut = i > input.size();
  RenderedTerminal counted(charset::OpenConverter("UTF-8"), ambiguous_width);
  counted.Write(cut ? input : input + "x");
  return counted.terminal->Bytes().size() - (cut ? 0 : 1);
}

TEST_F(TerminalRenderingTest, GlyphsKeepTwoColumnsAndThePromptConverts) {
  struct Case {
    std::string cp932;
    std::string shown;
  };
  const Case cases[] = {
      {"\x81\x46", "："},  // two columns already: no fill
      {"\x84\xA0", "│ "},  // no stroke to the right: a space
      {"\x84\xA1", "┌─"},  // the stroke runs on
      {"\x84\xA4", "└─"},
      {"\x84\xA7", "┤ "},
      {"\x84\xAA", "━━"},  // a heavy stroke runs on heavy
      {"\xB1", "ｱ"},       // one column on both
      {std::string(dialogue::kPrompt), "n [1 を入れると終わり] ? "},
      {"7\r\n", "7\r\n"},
  };
  for (const Case& c : cases) {
    RenderedTerminal screen = Utf8Terminal();
    const runtime::WriteOutcome outcome = screen.Write(c.cp932);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.written, c.cp932.size());
    EXPECT_EQ(screen.Write("x").error, 0);
    EXPECT_EQ(screen.terminal->Bytes(), c.shown + "x");
  }
}

// A fill stands only where more follows on the row: none before a line end or at the end of the
// text, whether the line end comes in the same write, in the next one (the fill owed waits for
// it), after a character carried across writes or after a run copied from the caches.
TEST_F(TerminalRenderingTest, FillsStandOnlyWhereMoreFollowsOnTheRow) {
  struct Case {
    std::vector<std::string> writes;  // UTF-8, written in code page 932
    std::string shown;                // after the close
  };
  const std::string run = "：：：┌";  // four two-byte characters: copied as one once seen
  const Case cases[] = {
      {{"┤\r\n"}, "┤\r\n"},
      {{"┤", "\r\n"}, "┤\r\n"},
      {{"┤", "\n"}, "┤\n"},
      {{"┌", "1\r\n"}, "┌─1\r\n"},
      {{"│", "┌", "\r"}, "│ ┌\r"},
      {{"┤"}, "┤"},
      {{"：", "\r\n"}, "：\r\n"},
      {{"ab┌", "", "\r\ncd"}, "ab┌\r\ncd"},
      {{run + "1\r\n" + run + "\r\n" + run + "2"}, run + "─1\r\n" + run + "\r\n" + run + "─2"},
      {{run + "1\r\n" + run + run, "\r\n"}, run + "─1\r\n" + "：：：┌─" + run + "\r\n"},
      {{"┌", "\x84"}, "┌─?"},
  };
  for (const Case& c : cases) {
    RenderedTerminal screen = Utf8Terminal();
    std::string written;
    for (const std::string& write : c.writes) {
      // "\x84" stands for a lead byte cut off from its trail byte.
      const std::string bytes = write == "\x84" ? write : Cp932(write);
      written += write + " | ";
      ASSERT_EQ(screen.Write(bytes).error, 0) << written;
    }
    EXPECT_EQ(screen.sink->Close(), 0);
    EXPECT_EQ(screen.terminal->Bytes(), c.shown) << written;
  }
  // A character cut across two writes, then the line end.
  RenderedTerminal screen = Utf8Terminal();
  const std::string corner = Cp932("┌");
  ASSERT_EQ(screen.Write(std::string("a").append(corner, 0, 1)).error, 0);
  ASSERT_EQ(screen.Write(corner.substr(1)).error, 0);
  ASSERT_EQ(screen.Write("\r\n").error, 0);
  EXPECT_EQ(screen.terminal->Bytes(), "a┌\r\n");
}

TEST(FillAfterTest, ContinuesOnlyStrokesThatReachTheRightEdge) {
  EXPECT_EQ(terminal::FillAfter(U'─'), "\x84\x9F");
  EXPECT_EQ(terminal::FillAfter(U'┼'), "\x84\x9F");
  EXPECT_EQ(terminal::FillAfter(U'┠'), "\x84\x9F");  // heavy vertical, light right arm
  EXPECT_EQ(terminal::FillAfter(U'┏'), "\x84\xAA");
  EXPECT_EQ(terminal::FillAfter(U'┯'), "\x84\xAA");  // light down, heavy horizontal
  EXPECT_EQ(terminal::FillAfter(U'┐'), " ");
  EXPECT_EQ(terminal::FillAfter(U'┨'), " ");
  EXPECT_EQ(terminal::FillAfter(U'※'), " ");
}

TEST_F(TerminalRenderingTest, BracketForFiveAsTheTerminalShowsIt) {
  for (const int ambiguous_width : {1, 2}) {
    RenderedTerminal screen = Utf8Terminal(ambiguous_width);
    runtime::TextOutput output(screen.sink.get(), runtime::Delivery::kEachStatement);
    bracket::DrawRange(output, 1, 5, " ", bracket::kLabelWidth);
    // A terminal that shows box drawing two columns wide needs no fill.
    EXPECT_EQ(screen.terminal->Bytes(),
              ambiguous_width == 1 ? testing_support::kShownRows5 : testing_support::kRows5);
  }
}

// A width measured after some text was shown holds for everything written from then on, the
// glyphs shown before included.
TEST_F(TerminalRenderingTest, WidthSetLaterHoldsForGlyphsSeenBefore) {
  for (const int later : {1, 2}) {
    RenderedTerminal screen = Utf8Terminal(later == 1 ? 2 : 1);
    const std::string rows = Cp932(testing_support::kRows5);
    ASSERT_EQ(screen.Write(rows).error, 0);
    screen.sink->SetAmbiguousWidth(later);
    const size_t before = screen.terminal->Bytes().size();
    ASSERT_EQ(screen.Write(rows).error, 0);
    EXPECT_EQ(screen.terminal->Bytes().substr(before),
              later == 1 ? testing_support::kShownRows5 : testing_support::kRows5);
  }
}

TEST_F(TerminalRenderingTest, CharacterCutAcrossTwoWritesIsCarriedOver) {
  RenderedTerminal screen = Utf8Terminal();
  EXPECT_EQ(screen.Write("ab\x84").written, 3u);
  EXPECT_EQ(screen.terminal->Bytes(), "ab");
  EXPECT_EQ(screen
                .Write("\xA1"
                       "c")
                .written,
            2u);
  EXPECT_EQ(screen.terminal->Bytes(), "ab┌─c");
  // A lead byte that the last write leaves alone is shown as what does not convert.
  screen.Write("\x84");
  EXPECT_EQ(screen.sink->Close(), 0);
  EXPECT_EQ(screen.terminal->Bytes(), "ab┌─c?");
  EXPECT_EQ(screen.terminal->Closes(), 1u);
}

// A write that fails with a lead byte at its end drops that byte: the next write's first byte
// is a character of its own, not the end of one begun before the failure.
TEST_F(TerminalRenderingTest, LeadByteOfAFailedWriteIsNotCarriedOver) {
  RenderedTerminal screen = Utf8Terminal();
  screen.terminal->FailAfter(1, EIO);
  const runtime::WriteOutcome failed = screen.Write("ab\x84");
  EXPECT_EQ(failed.error, EIO);
  EXPECT_EQ(failed.written, 1u);
  screen.terminal->FailAfter(SIZE_MAX, 0);
  EXPECT_EQ(screen
                .Write("\xA1"
                       "c")
                .error,
            0);
  EXPECT_EQ(screen.sink->Close(), 0);
  EXPECT_EQ(screen.terminal->Bytes(), "a｡c") << "\xA1 alone is the half-width full stop";
}

// Runs of four two-byte characters are copied from what was kept of them as one: a width set
// later shows them anew too. The bracket for 17 has such runs ("：：：┌", "│：：└", ...).
TEST_F(TerminalRenderingTest, WidthSetLaterHoldsForRunsOfGlyphs) {
  const std::string rows = testing_support::BracketRows(17, bracket::kLabelWidth);
  ASSERT_NE(rows.find("：：：┌"), std::string::npos);
  for (const int later : {1, 2}) {
    RenderedTerminal screen = Utf8Terminal(later == 1 ? 2 : 1);
    // Twice, so that the runs are copied as one the second time.
    for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(screen.Write(Cp932(rows)).error, 0);
    screen.sink->SetAmbiguousWidth(later);
    for (int pass = 0; pass < 2; ++pass) {
      const size_t before = screen.terminal->Bytes().size();
      ASSERT_EQ(screen.Write(Cp932(rows)).error, 0);
      EXPECT_TRUE(screen.terminal->Bytes().substr(before) ==
                  (later == 1 ? testing_support::ShownNarrow(rows) : rows))
          << "width " << later << ", pass " << pass << ":\n"
          << screen.terminal->Bytes().substr(before);
    }
  }
}

// A terminal that shows wide characters one column wide (st started in the C locale shows every
// character so) gets each followed by a fill, as a narrow ambiguous one: the tree keeps its
// columns. Set later, the width holds for the characters seen before and the runs of them kept,
// and only for wide ones: the halfwidth katakana keeps its one column.
TEST_F(TerminalRenderingTest, WideCharactersShownOneColumnWideGetAFill) {
  const std::string rows = testing_support::BracketRows(17, bracket::kLabelWidth);
  ASSERT_NE(rows.find("：：：┌"), std::string::npos);
  const std::string text = "あｱ：x\r\n" + rows;
  RenderedTerminal screen = Utf8Terminal();
  // Twice, so that the runs are copied as one the second time.
  for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(screen.Write(Cp932(text)).error, 0);
  const std::string two_columns = "あｱ：x\r\n";
  EXPECT_EQ(screen.terminal->Bytes().substr(0, two_columns.size()), two_columns)
      << "two columns until set";
  screen.sink->SetWideWidth(1);
  for (int pass = 0; pass < 2; ++pass) {
    const size_t before = screen.terminal->Bytes().size();
    ASSERT_EQ(screen.Write(Cp932(text)).error, 0);
    EXPECT_TRUE(screen.terminal->Bytes().substr(before) ==
                "あ ｱ： x\r\n" + testing_support::ShownOneColumn(rows))
        << "pass " << pass << ":\n"
        << screen.terminal->Bytes().substr(before);
  }
}

// Where the set cannot show box drawing, the glyphs are drawn as ASCII line art of their width
// and every other character the set lacks is "?" a column; a set that shows box drawing keeps
// its glyphs, and "?" for a "：" it lacks.
TEST_F(TerminalRenderingTest, LineArtWhereTheSetCannotShowBoxDrawing) {
  const std::string& ascii_rows5 = testing_support::kLineArtRows5;
  struct Case {
    const char* charset;
    std::string text;  // UTF-8
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII", testing_support::kRows5, ascii_rows5},
      {"ISO-8859-1", testing_support::kRows5, ascii_rows5},
      {"ASCII", testing_support::kAsk, "\r\nn [1 " + std::string(16, '?') + "] ? "},
      {"ASCII", "┌│", ".-| "},  // each fill stands where more follows on the row
      {"UTF-8", testing_support::kRows5, testing_support::kShownRows5},
      {"CP437", "：┌┤\r\n", "??\xDA\xC4\xB4\r\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<charset::CodePageConverter> charset = Converter(c.charset);
    if (charset == nullptr) continue;  // not every iconv has every set
    RenderedTerminal screen(std::move(charset), 1, nullptr, bracket::kLineArt);
    ASSERT_EQ(screen.Write(Cp932(c.text)).error, 0);
    ASSERT_EQ(screen.Write("x").error, 0);
    EXPECT_EQ(screen.terminal->Bytes(), c.shown + "x") << c.charset;
  }
}

// A terminal shown ASCII until it is known to decode UTF-8 gets UTF-8 from then on: the glyphs
// and the runs of them kept as line art before are shown anew, and nothing of the set before
// comes back.
TEST_F(TerminalRenderingTest, SetLearntLaterHoldsForEverythingSeenBefore) {
  const std::string rows = testing_support::BracketRows(17, bracket::kLabelWidth);
  RenderedTerminal screen(Converter("ASCII"), 1, nullptr, bracket::kLineArt);
  // Twice, so that the runs of glyphs are copied as one the second time.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(screen.Write(Cp932(testing_support::kAsk + rows)).error, 0);
  }
  const std::string ascii = screen.terminal->Bytes();
  EXPECT_TRUE(std::none_of(ascii.begin(), ascii.end(),
                           [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }));
  screen.sink->SetCharset(Converter("UTF-8"));
  for (int pass = 0; pass < 2; ++pass) {
    const size_t before = screen.terminal->Bytes().size();
    ASSERT_EQ(screen.Write(Cp932(testing_support::kAsk + rows)).error, 0);
    EXPECT_TRUE(screen.terminal->Bytes().substr(before) ==
                testing_support::kAsk + testing_support::ShownNarrow(rows))
        << "pass " << pass << ":\n"
        << screen.terminal->Bytes().substr(before);
  }
}

TEST_F(TerminalRenderingTest, WhatDoesNotConvertKeepsItsColumns) {
  RenderedTerminal screen = Utf8Terminal();
  screen.Write("\x85\x40|");  // no character has this code
  EXPECT_EQ(screen.terminal->Bytes(), "??|");
}

// A terminal that fails in the middle of a rendered write: the statement fails once, what
// reached the terminal is a prefix of the rendering, and nothing is sent again.
TEST_F(TerminalRenderingTest, FailureInMidConversionIsRaisedOnceAndNothingIsSentTwice) {
  const std::string statement = Cp932("：│┌└┤");
  const std::string shown = "：│ ┌─└─┤";  // the last fill waits for what follows
  for (size_t limit = 0; limit < shown.size(); ++limit) {
    runtime::TakeIoResult();
    auto owned = std::make_unique<testing_support::MemorySink>();
    testing_support::MemorySink* terminal = owned.get();
    terminal->FailAfter(limit, EIO);
    terminal::RenderingSink sink(std::move(owned), Converter("UTF-8"), 1);
    const runtime::WriteOutcome outcome = sink.Write(statement.data(), statement.size());
    EXPECT_EQ(outcome.error, EIO);
    EXPECT_LT(outcome.written, statement.size());
    EXPECT_EQ(terminal->Bytes(), shown.substr(0, limit));
    // The input counted as written is what reached the terminal whole.
    const size_t counted = CountedSize(statement.substr(0, outcome.written));
    EXPECT_LE(counted, limit);
    // Short of the limit by less than the longest rendered character, "┌─".
    EXPECT_GT(counted + 6, limit);

    runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
    runtime::WriteText(output, statement, 0);
    runtime::EndWrite(output);
    EXPECT_EQ(runtime::TakeIoResult().code, EIO);
    EXPECT_EQ(runtime::TakeIoResult().code, 0) << "raised once";
    EXPECT_EQ(terminal->Bytes(), shown.substr(0, limit)) << "nothing sent twice";
  }
}

// What a character is shown as, by the rule itself: converted, with a fill after a two-byte
// character the terminal gives one column where more follows on the row, or one "?" for each
// byte when it does not convert.
std::string ShownByTheRule(charset::CodePageConverter& charset, const std::string& character,
                           int ambiguous_width, int wide_width, bool more_follows) {
  std::string shown;
  const std::optional<char32_t> code_point = charset.Convert(character, shown);
  if (!code_point) return std::string(character.size(), '?');
  if (more_follows && character.size() == 2 &&
      charset::CharacterWidth(*code_point, ambiguous_width, wide_width) != 2) {
    charset.Convert(terminal::FillAfter(*code_point), shown);
  }
  return shown;
}

// Every single byte and every two-byte character (and a lead byte before bytes that make no
// character), then again in runs, so that most are shown from what was kept of them: runs of
// four two-byte characters, many alike in their first two, and of printable ASCII.
std::vector<std::string> EveryCharacter() {
  std::vector<std::string> singles;
  std::vector<std::string> doubles;
  for (int byte = 0; byte < 256; ++byte) {
    if (!charset::IsLeadByte(static_cast<unsigned char>(byte))) {
      singles.emplace_back(1, static_cast<char>(byte));
    }
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!charset::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x20; trail <= 0xFF; ++trail) {
      doubles.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  std::vector<std::string> characters = singles;
  characters.insert(characters.end(), doubles.begin(), doubles.end());
  const std::string colon = Cp932("：");
  for (size_t i = 0; i < doubles.size(); i += 3) {
    for (size_t k = 0; k < 4; ++k)
      characters.push_back(doubles[(i * 7 + k * 131) % doubles.size()]);
    for (const std::string& character :
         {colon, colon, doubles[i], doubles[(i * 13) % doubles.size()]}) {
      characters.push_back(character);
    }
    for (const char byte : std::string_view("ab 12\r\n")) characters.emplace_back(1, byte);
    characters.push_back(singles[i % singles.size()]);
  }
  return characters;
}

// However the text is cut into writes, each character is shown as the rule says, the first
// time and every time after it: in UTF-8 for either ambiguous width, and on a terminal that shows
// wide characters one column wide too, in EUC-JP, and in a set that cannot hold most of it.
TEST_F(TerminalRenderingTest, KeptGlyphsShowAsTheRuleSays) {
  const std::vector<std::string> characters = EveryCharacter();
  std::string text;
  for (const std::string& character : characters) text += character;
  struct Case {
    const char* charset;
    int ambiguous_width;
    int wide_width = 2;
  };
  for (const Case& c : {Case{"UTF-8", 1}, Case{"UTF-8", 2}, Case{"UTF-8", 1, 1}, Case{"EUC-JP", 1},
                        Case{"ISO-8859-1", 1}}) {
    const std::shared_ptr<charset::CodePageConverter> charset = Converter(c.charset);
    if (charset == nullptr) continue;  // not every iconv has every set
    std::string expected;
    for (size_t k = 0; k < characters.size(); ++k) {
      const bool more_follows =
          k + 1 < characters.size() && characters[k + 1] != "\r" && characters[k + 1] != "\n";
      expected +=
          ShownByTheRule(*charset, characters[k], c.ambiguous_width, c.wide_width, more_follows);
    }
    for (const size_t piece : {text.size(), size_t{65536}, size_t{7}}) {
      auto owned = std::make_unique<testing_support::MemorySink>();
      testing_support::MemorySink* terminal = owned.get();
      terminal::RenderingSink sink(std::move(owned), charset, c.ambiguous_width);
      sink.SetWideWidth(c.wide_width);
      for (size_t at = 0; at < text.size(); at += piece) {
        const size_t size = std::min(piece, text.size() - at);
        ASSERT_EQ(sink.Write(text.data() + at, size).written, size);
      }
      EXPECT_TRUE(terminal->Bytes() == expected)
          << c.charset << " width " << c.ambiguous_width << " and " << c.wide_width
          << ", pieces of " << piece;
    }
  }
}

// A write that fails part way: what reached the terminal is a prefix of the rendering, the input
// counted as written is what reached it whole, and the same characters written again afterwards
// show in full, whether they were first seen in the failed write (or carried into it) or not.
TEST_F(TerminalRenderingTest, CharactersShowWholeAgainAfterAFailedWrite) {
  const std::string first = Cp932("：│┌└┤：：：：ｱ") + "12\r\n\x84";
  const std::string second = Cp932("┏").substr(1) + Cp932("：：│┌└┤ｱ") + "34\r\n";
  const std::string shown_second = "┏━：：│ ┌─└─┤ ｱ34\r\n";
  for (const bool warm : {false, true}) {
    for (size_t limit = 0; limit < shown_second.size(); ++limit) {
      auto owned = std::make_unique<testing_support::MemorySink>();
      testing_support::MemorySink* terminal = owned.get();
      terminal::RenderingSink sink(std::move(owned), Converter("UTF-8"), 1);
      // The failed write is the first to hold "┏", or everything was seen in it already.
      ASSERT_EQ(sink.Write(first.data(), first.size()).error, 0);
      if (warm) {
        ASSERT_EQ(sink.Write(second.data(), second.size()).error, 0);
        ASSERT_EQ(sink.Write(first.data(), first.size()).error, 0);
      }
      const size_t shown_before = terminal->Bytes().size();
      terminal->FailAfter(shown_before + limit, EIO);
      const runtime::WriteOutcome outcome = sink.Write(second.data(), second.size());
      EXPECT_EQ(outcome.error, EIO);
      EXPECT_EQ(terminal->Bytes().substr(shown_before), shown_second.substr(0, limit));
      // Counted: the carried character ends at 1, and each one after it whole on the terminal.
      std::string counted_input(1, first.back());
      counted_input.append(second, 0, outcome.written);
      const size_t counted = CountedSize(counted_input);
      EXPECT_LE(counted, limit) << "limit " << limit;
      EXPECT_GT(counted + 6, limit) << "limit " << limit;

      terminal->FailAfter(SIZE_MAX, 0);
      const std::string again = Cp932("┏━：│┌└┤ｱ") + "56\r\n";
      ASSERT_EQ(sink.Write(again.data(), again.size()).error, 0);
      EXPECT_EQ(terminal->Bytes().substr(shown_before + limit), "┏━━━：│ ┌─└─┤ ｱ56\r\n")
          << "limit " << limit << (warm ? ", warm" : "");
    }
  }
}

// Sets other than UTF-8 get their own bytes; what a set cannot hold is one "?" a column.
TEST_F(TerminalRenderingTest, OtherSetsConvertAndKeepTheirColumns) {
  struct Case {
    const char* charset;
    std::string cp932;
    std::string shown;
  };
  const Case cases[] = {
      {"EUC-JP", Cp932("┌1"),
       "\xA8\xA3\xA8\xA1"
       "1"},                                         // "┌─1" in EUC-JP
      {"EUC-JP", Cp932("：ｱ"), "\xA1\xA7\x8E\xB1"},  // fullwidth colon, half-width kana
      {"ISO-8859-1", Cp932("┌┤1"), "????1"},
      {"ISO-8859-1", std::string(dialogue::kPrompt), "n [1 " + std::string(16, '?') + "] ? "},
  };
  for (const Case& c : cases) {
    std::unique_ptr<charset::CodePageConverter> charset = Converter(c.charset);
    if (charset == nullptr) continue;  // not every iconv has every set
    RenderedTerminal screen(std::move(charset));
    screen.Write(c.cp932);
    EXPECT_EQ(screen.terminal->Bytes(), c.shown) << c.charset;
  }
}

// A set that does not keep ASCII as it is, or that shifts state, cannot be a terminal's.
TEST_F(TerminalRenderingTest, OnlyAsciiCompatibleSetsAreConverters) {
  EXPECT_NE(Converter("UTF-8"), nullptr);
  EXPECT_NE(Converter("utf8"), nullptr) << "names compare without case or dashes";
  for (const char* name :
       {"UTF-16", "UTF-16LE", "UTF-32", "UTF-7", "ISO-2022-JP", "EBCDIC-US", "NO-SUCH-SET"}) {
    EXPECT_EQ(Converter(name), nullptr) << name;
  }
}

// The width rule: wide and fullwidth take two, ambiguous what the terminal gives them.
// Unassigned code points (the last row) take the default: one, but two in the blocks and planes
// of the CJK ideographs (U+2FFFD); U+FDD0 and U+2FFFE are noncharacters.
TEST(EastAsianWidthTest, WidthsFollowTheCategories) {
  struct Case {
    char32_t code_point;
    int narrow;  // on a terminal that gives ambiguous characters one column
    int wide;    // and two
  };
  const Case cases[] = {
      {U'a', 1, 1},      {U'\uFF1A', 2, 2},     {U'\u3042', 2, 2},     {U'\u250C', 1, 2},
      {U'\u00A7', 1, 2}, {U'\uFF71', 1, 1},     {U'\u2010', 1, 2},     {U'\U00020000', 2, 2},
      {U'\uFDD0', 1, 1}, {U'\U0002FFFD', 2, 2}, {U'\U0002FFFE', 1, 1}, {U'\U000E0080', 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(charset::CharacterWidth(c.code_point, 1), c.narrow)
        << std::hex << static_cast<uint32_t>(c.code_point);
    EXPECT_EQ(charset::CharacterWidth(c.code_point, 2), c.wide)
        << std::hex << static_cast<uint32_t>(c.code_point);
    // A terminal that shows every character one column wide.
    EXPECT_EQ(charset::CharacterWidth(c.code_point, 1, 1), 1)
        << std::hex << static_cast<uint32_t>(c.code_point);
  }
}

// A console double: it keeps what it is written, and its cursor moves by each character as a
// console shows it, an ambiguous one by `ambiguous_width` columns; a line end takes it back to
// the first column.
class ConsoleScreen : public testing_support::MemorySink, public terminal::CursorColumn {
 public:
  explicit ConsoleScreen(int ambiguous_width) : ambiguous_width_(ambiguous_width) {}
  runtime::WriteOutcome Write(const char* data, size_t size) override {
    const runtime::WriteOutcome outcome = MemorySink::Write(data, size);
    for (size_t i = 0; i < outcome.written; ++i) Move(static_cast<unsigned char>(data[i]));
    return outcome;
  }
  std::optional<int> Column() override { return column_; }

 private:
  // Takes one byte of UTF-8; the cursor moves when a character is complete.
  void Move(unsigned char byte) {
    if (byte < 0x80) {
      column_ = byte == '\r' || byte == '\n' ? 0 : column_ + 1;
      return;
    }
    if (byte >= 0xC0) {
      left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
      code_point_ = byte & (0x3F >> left_);
      return;
    }
    code_point_ = code_point_ << 6 | (byte & 0x3F);
    if (left_ > 0 && --left_ == 0)
      column_ += charset::CharacterWidth(code_point_, ambiguous_width_);
  }

  int ambiguous_width_;
  int column_ = 0;
  char32_t code_point_ = 0;
  int left_ = 0;
};

// A console measures the width on the first ambiguous character written, shown by itself, and
// keeps it: in a drawing, and in a write that has more before and after that character.
TEST_F(TerminalRenderingTest, ConsoleMeasuresAmbiguousWidthOnTheFirstGlyph) {
  for (const int ambiguous_width : {1, 2}) {
    auto owned = std::make_unique<ConsoleScreen>(ambiguous_width);
    ConsoleScreen* console = owned.get();
    terminal::RenderingSink sink(std::move(owned), Converter("UTF-8"), 1, console);
    runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
    bracket::DrawRange(output, 1, 5, " ", bracket::kLabelWidth);
    EXPECT_EQ(sink.AmbiguousWidth(), ambiguous_width);
    EXPECT_EQ(console->Bytes(),
              ambiguous_width == 1 ? testing_support::kShownRows5 : testing_support::kRows5);

    auto owned_line = std::make_unique<ConsoleScreen>(ambiguous_width);
    ConsoleScreen* line_console = owned_line.get();
    terminal::RenderingSink line(std::move(owned_line), Converter("UTF-8"), 1, line_console);
    const std::string statement = Cp932("：1┌2│");
    EXPECT_EQ(line.Write(statement.data(), statement.size()).error, 0);
    EXPECT_EQ(line.AmbiguousWidth(), ambiguous_width);
    EXPECT_EQ(line_console->Bytes(), ambiguous_width == 1 ? "：1┌─2│" : "：1┌2│");

    // The first glyph split between two writes is measured once its trail byte comes.
    auto owned_split = std::make_unique<ConsoleScreen>(ambiguous_width);
    ConsoleScreen* split_console = owned_split.get();
    terminal::RenderingSink split(std::move(owned_split), Converter("UTF-8"), 1, split_console);
    const std::string glyph = Cp932("┌");
    const std::string first = std::string("1").append(glyph, 0, 1);
    const std::string second = glyph.substr(1).append("2");
    EXPECT_EQ(split.Write(first.data(), first.size()).error, 0);
    EXPECT_EQ(split.Write(second.data(), second.size()).error, 0);
    EXPECT_EQ(split.AmbiguousWidth(), ambiguous_width);
    EXPECT_EQ(split_console->Bytes(), ambiguous_width == 1 ? "1┌─2" : "1┌2");
  }
}

// A console that fails in the write in which the width is measured: what reached it is a prefix
// of the rendering at the width measured, and the input counted as written is what reached it
// whole, the measured character's fill included.
TEST_F(TerminalRenderingTest, FailureWhileMeasuringCountsWhatReachedTheConsoleWhole) {
  const std::string statement = Cp932("ab┌│：") + "\r\n";
  for (const int move : {1, 2}) {
    const std::string shown = move == 1 ? "ab┌─│ ：\r\n" : "ab┌│：\r\n";
    for (size_t limit = 0; limit < shown.size(); ++limit) {
      auto owned = std::make_unique<ConsoleScreen>(move);
      ConsoleScreen* terminal = owned.get();
      terminal->FailAfter(limit, EIO);
      terminal::RenderingSink sink(std::move(owned), Converter("UTF-8"), 1, terminal);
      const runtime::WriteOutcome outcome = sink.Write(statement.data(), statement.size());
      EXPECT_EQ(outcome.error, EIO);
      EXPECT_EQ(terminal->Bytes(), shown.substr(0, limit)) << "move " << move;
      const size_t counted = CountedSize(statement.substr(0, outcome.written), move);
      EXPECT_LE(counted, limit) << "move " << move << ", limit " << limit;
      EXPECT_GT(counted + 6, limit) << "move " << move << ", limit " << limit;
    }
  }
}

}  // namespace
