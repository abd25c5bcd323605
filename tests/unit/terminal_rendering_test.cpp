#include "runtime/terminal_rendering.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "bracket/draw_range.h"
#include "cp932.h"
#include "dialogue/prompt.h"
#include "expected_rows.h"
#include "runtime/memory_stream.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_output.h"

namespace {

using testing_support::Cp932;

// A rendering sink over a memory terminal, with this platform's console character set.
struct RenderedTerminal {
  RenderedTerminal() {
    auto owned = std::make_unique<runtime::MemorySink>();
    terminal = owned.get();
    std::unique_ptr<runtime::TerminalCharset> charset = runtime::os::ConsoleRenderingCharset();
    EXPECT_NE(charset, nullptr) << "no CP932 converter";
    sink = std::make_unique<runtime::RenderingSink>(std::move(owned), std::move(charset));
  }
  runtime::WriteOutcome Write(const std::string& bytes) {
    return sink->Write(bytes.data(), bytes.size());
  }
  runtime::MemorySink* terminal;
  std::unique_ptr<runtime::RenderingSink> sink;
};

TEST(TerminalRenderingTest, GlyphsKeepTwoColumnsAndThePromptConverts) {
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
    RenderedTerminal screen;
    const runtime::WriteOutcome outcome = screen.Write(c.cp932);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.written, c.cp932.size());
    EXPECT_EQ(screen.terminal->Bytes(), c.shown);
  }
}

TEST(TerminalRenderingTest, FillContinuesOnlyStrokesThatReachTheRightEdge) {
  EXPECT_EQ(runtime::FillAfter(U'─'), "\x84\x9F");
  EXPECT_EQ(runtime::FillAfter(U'┼'), "\x84\x9F");
  EXPECT_EQ(runtime::FillAfter(U'┠'), "\x84\x9F");  // heavy vertical, light right arm
  EXPECT_EQ(runtime::FillAfter(U'┏'), "\x84\xAA");
  EXPECT_EQ(runtime::FillAfter(U'┯'), "\x84\xAA");  // light down, heavy horizontal
  EXPECT_EQ(runtime::FillAfter(U'┐'), " ");
  EXPECT_EQ(runtime::FillAfter(U'┨'), " ");
  EXPECT_EQ(runtime::FillAfter(U'※'), " ");
}

TEST(TerminalRenderingTest, BracketForFiveAsTheTerminalShowsIt) {
  auto owned = std::make_unique<runtime::MemorySink>();
  runtime::MemorySink* terminal = owned.get();
  runtime::RenderingSink sink(std::move(owned), runtime::os::ConsoleRenderingCharset());
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  bracket::DrawRange(output, 1, 5, " ");
  EXPECT_EQ(terminal->Bytes(), testing_support::kShownRows5);
}

TEST(TerminalRenderingTest, CharacterCutAcrossTwoWritesIsCarriedOver) {
  RenderedTerminal screen;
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

TEST(TerminalRenderingTest, WhatDoesNotConvertKeepsItsColumns) {
  RenderedTerminal screen;
  screen.Write("\x85\x40|");  // no character has this code
  EXPECT_EQ(screen.terminal->Bytes(), "??|");
}

// A terminal that fails in the middle of a rendered write: the statement fails once, what
// reached the terminal is a prefix of the rendering, and nothing is sent again.
TEST(TerminalRenderingTest, FailureInMidConversionIsRaisedOnceAndNothingIsSentTwice) {
  const std::string statement = Cp932("：│┌└┤");
  const std::string shown = "：│ ┌─└─┤ ";
  for (size_t limit = 0; limit < shown.size(); ++limit) {
    runtime::TakeIoResult();
    auto owned = std::make_unique<runtime::MemorySink>();
    runtime::MemorySink* terminal = owned.get();
    terminal->FailAfter(limit, EIO);
    runtime::RenderingSink sink(std::move(owned), runtime::os::ConsoleRenderingCharset());
    const runtime::WriteOutcome outcome = sink.Write(statement.data(), statement.size());
    EXPECT_EQ(outcome.error, EIO);
    EXPECT_LT(outcome.written, statement.size());
    EXPECT_EQ(terminal->Bytes(), shown.substr(0, limit));
    // The input counted as written is what reached the terminal whole.
    RenderedTerminal counted;
    counted.Write(statement.substr(0, outcome.written));
    EXPECT_LE(counted.terminal->Bytes().size(), limit);
    // Short of the limit by less than the longest rendered character, "┌─".
    EXPECT_GT(counted.terminal->Bytes().size() + 6, limit);

    runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
    runtime::WriteText(output, statement, 0);
    runtime::EndWrite(output);
    EXPECT_EQ(runtime::TakeIoResult(), EIO);
    EXPECT_EQ(runtime::TakeIoResult(), 0) << "raised once";
    EXPECT_EQ(terminal->Bytes(), shown.substr(0, limit)) << "nothing sent twice";
  }
}

}  // namespace
