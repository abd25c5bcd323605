#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "bracket_rows.h"
#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"
#include "terminal_bytes.h"
#include "terminal_fixture.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The prompt on a terminal that shows every character one column wide: each wide character is
// followed by a space.
const std::string kOneColumnAsk = "\r\nn [1 を 入 れ る と 終 わ り ] ? ";

struct TerminalCase {
  std::string name;
  std::vector<std::string> environment;
  // The question about the glyph's width and the terminal's answers to it; none when it is not
  // asked.
  std::string request;
  std::string answer;
  std::string ask;   // what the terminal is sent for the blank line and the prompt
  std::string rows;  // and for the bracket of 5
  const char* needs_charset = nullptr;  // a set the test's own iconv must have
  // Where the locale names no set, the terminal is first asked whether it decodes UTF-8, and
  // answers with these bytes (none: it does not answer).
  std::optional<std::string> set_answer = std::nullopt;
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

// Where the locale names UTF-8: the glyph, "ä" and the wide character asked in one question.
TerminalCase Utf8Locale(const std::string& name, const std::vector<std::string>& environment,
                        std::string answer, std::string ask, std::string rows) {
  return {name, environment, ProbeRequest(), std::move(answer), std::move(ask), std::move(rows)};
}
// Where the locale names no set: a terminal that answers that "ä" moved its cursor one column is
// asked the glyph and the wide character and shown UTF-8, at the widths it answers.
TerminalCase DecodesUtf8(const std::string& name, const std::vector<std::string>& environment,
                         Answer answer) {
  const std::string rows = answer == Answer::kWide        ? kRows5
                           : answer == Answer::kOneColumn ? ShownOneColumn(kRows5)
                                                          : kShownRows5;
  return {name,
          environment,
          GlyphRequest(),
          GlyphAnswer(answer),
          answer == Answer::kOneColumn ? kOneColumnAsk : kAsk,
          rows,
          nullptr,
          SetAnswer(1)};
}
// One that answers otherwise, does not answer (empty) or is not asked (nothing) is shown ASCII.
TerminalCase ShownAscii(const std::string& name, const std::vector<std::string>& environment,
                        std::optional<std::string> set_answer) {
  return {name,    environment,          "", "", QuestionMarks(Cp932(kAsk)), kLineArtRows5,
          nullptr, std::move(set_answer)};
}

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

// The terminal is asked its width before the first output, and gets what the program holds
// before it waits for input, in the set its locale names: the prompt arrives before anything is
// typed.
TEST_P(TerminalTest, ShowsTheDialogueInTheTerminalsSet) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  const TerminalCase& c = GetParam();
  if (c.needs_charset != nullptr && !HasCharset(c.needs_charset)) {
    GTEST_SKIP() << "iconv has no " << c.needs_charset;
  }
  const TerminalChild child = StartOnTerminal(TestPlatform().command, c.environment);
  const auto start = Clock::now();
  // Each question's characters are erased after its answers.
  std::string erased;
  if (c.set_answer) {
    EXPECT_EQ(ReadTerminalUntil(child.master, SetRequest(), 10s), SetRequest());
    Type(child.master, *c.set_answer);
    erased = kProbeErased;
  }
  if (!c.request.empty()) {
    const std::string request = erased + c.request;
    EXPECT_EQ(ReadTerminalUntil(child.master, request, 10s), request);
    Type(child.master, c.answer);
    erased = kProbeErased;
  }
  // What the program wrote after its questions, to the end, in four parts.
  const std::string ask = erased + c.ask;
  const std::string asked = ReadTerminalUntil(child.master, ask, 10s);
  EXPECT_EQ(asked, ask);
  const auto waited = Clock::now() - start;
  // A terminal that answers is not waited for; one that does not is, once: one that does not
  // answer whether it decodes UTF-8 is not asked the glyph as well.
  const bool silent =
      (c.set_answer && c.set_answer->empty()) || (!c.request.empty() && c.answer.empty());
  if (silent) {
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 1900ms) << "one deadline";
  } else {
    EXPECT_LT(waited, 900ms);
  }
  EXPECT_LT(waited, 3s);

  // The terminal echoes nothing, so each drawing starts with the line end that Enter's echo
  // would have given; it is ASCII in every set.
  Type(child.master, "5\r");  // Enter on a terminal arrives as LF
  const std::string second = "\r\n" + c.rows + c.ask;
  const std::string drawn = ReadTerminalUntil(child.master, second, 10s);
  EXPECT_EQ(drawn, second);
  Type(child.master, "1\r");
  const std::string last = ReadTerminalUntil(child.master, "\r\n" + kRows1, 10s);
  EXPECT_EQ(last, "\r\n" + kRows1);
  EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
  const std::string rest = ReadRest(child.master, 5s);
  EXPECT_EQ(rest, "") << "after the end";
  // A terminal shown line art is sent nothing but ASCII after the questions.
  if (c.rows == kLineArtRows5) {
    EXPECT_FALSE(HasHighByte(asked + drawn + last + rest));
  }
  close(child.master);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalTest,
    testing::Values(
        // No set named: UTF-8 once the terminal shows "ä" one column wide, and then the glyph
        // and the wide character are asked.
        DecodesUtf8("C", {"LC_ALL=C", "TERM=xterm"}, Answer::kNarrow),
        DecodesUtf8("Posix", {"LC_ALL=POSIX", "TERM=xterm"}, Answer::kNarrow),
        DecodesUtf8("NothingSet", {"LANG", "TERM=xterm"}, Answer::kNarrow),
        DecodesUtf8("CWide", {"LC_ALL=C", "TERM=xterm"}, Answer::kWide),
        DecodesUtf8("COneColumn", {"LC_ALL=C", "TERM=xterm"}, Answer::kOneColumn),
        // A terminal that shows each byte ("Ã¤", with "¤" one column or two) is not asked the
        // glyph, and is shown ASCII: line art, and "?" for each column of the prompt it lacks.
        ShownAscii("CEightBit", {"LC_ALL=C", "TERM=xterm"}, SetAnswer(2)),
        ShownAscii("PosixEightBitWide", {"LC_ALL=POSIX", "TERM=xterm"}, SetAnswer(3)),
        // No answer: ASCII, after one deadline, and no glyph asked.
        ShownAscii("CSilent", {"LC_ALL=C", "TERM=xterm"}, ""),
        // A terminal that cannot answer is never known to decode UTF-8.
        ShownAscii("CDumb", {"LC_ALL=C", "TERM=dumb"}, std::nullopt),
        Utf8Locale("Utf8", {"LANG=C.UTF-8", "TERM=xterm"}, ProbeAnswer(Answer::kNarrow), kAsk,
                   kShownRows5),
        // A terminal that shows ambiguous characters two columns wide needs no fill.
        Utf8Locale("Utf8Wide", {"LANG=C.UTF-8", "TERM=xterm"}, ProbeAnswer(Answer::kWide), kAsk,
                   kRows5),
        // One that shows every character one column wide (st started in the C locale) gets a
        // fill after each wide character as well.
        Utf8Locale("Utf8OneColumn", {"LANG=C.UTF-8", "TERM=xterm"}, ProbeAnswer(Answer::kOneColumn),
                   kOneColumnAsk, ShownOneColumn(kRows5)),
        // A UTF-8 locale on a terminal that shows each byte (an xterm started in the C locale,
        // its shell setting LANG): ASCII from the answer on, line art as on an 8-bit terminal.
        Utf8Locale("Utf8OnAnEightBitTerminal", {"LANG=C.UTF-8", "TERM=xterm"}, EightBitAnswer(),
                   QuestionMarks(Cp932(kAsk)), kLineArtRows5),
        // No answer: the locale is trusted.
        Utf8Locale("Utf8Silent", {"LANG=C.UTF-8", "TERM=xterm"}, "", kAsk, kShownRows5),
        // A locale that is not installed still counts by its name.
        Utf8Locale("Utf8NotInstalled", {"LC_CTYPE=xx_XX.UTF-8", "TERM=xterm"},
                   ProbeAnswer(Answer::kWide), kAsk, kRows5),
        TerminalCase{"LcAllWins",
                     {"LC_ALL=ja_JP.SJIS", "LANG=C.UTF-8", "TERM=xterm"},
                     "",
                     "",
                     Cp932(kAsk),
                     Cp932(kRows5)},
        // A terminal that is not asked is trusted to decode UTF-8.
        TerminalCase{"DumbTerminal", {"LANG=C.UTF-8", "TERM=dumb"}, "", "", kAsk, kShownRows5},
        TerminalCase{"NoTerm", {"LANG=C.UTF-8", "TERM"}, "", "", kAsk, kShownRows5},
        // The Shift_JIS family gets the program's bytes and no probe.
        TerminalCase{
            "ShiftJis", {"LC_ALL=ja_JP.SJIS", "TERM=xterm"}, "", "", Cp932(kAsk), Cp932(kRows5)},
        // Another set is asked the glyph alone, in that set.
        TerminalCase{"EucJp",
                     {"LC_ALL=ja_JP.eucJP", "TERM=xterm"},
                     Question({InCharset(kProbeGlyph, "EUC-JP")}),
                     Answers({1}),
                     InCharset(kAsk, "EUC-JP"),
                     InCharset(kShownRows5, "EUC-JP"),
                     "EUC-JP"},
        // A set without the glyph: no probe, line art for the glyphs, and "?" for each column
        // of what else it cannot hold.
        TerminalCase{"Latin1",
                     {"LC_ALL=en_US.ISO-8859-1", "TERM=xterm"},
                     "",
                     "",
                     QuestionMarks(Cp932(kAsk)),
                     kLineArtRows5}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });

// Pipes and files carry the program's bytes in every locale.
TEST(TerminalTest, PipesCarryCodePage932InEveryLocale) {
  for (const char* locale : {"LANG=C.UTF-8", "LC_ALL=C", "LC_ALL=ja_JP.eucJP", "LANG"}) {
    RunOptions options;
    options.stdin_bytes = "5\r\n1\r\n";
    options.locale = {locale, "TERM=xterm"};
    const RunResult run = RunCommand(TestPlatform().command, options);
    EXPECT_EQ(run.output, Cp932(kAsk + kRows5 + kAsk + kRows1)) << locale;
    EXPECT_EQ(run.exit_code, 0);
  }
}

// A run on the test's terminal, up to the point where the probe has been asked.
class ProbeTest : public TerminalFixture {
 protected:
  void Start(bool echo = false) { Start(TerminalSetup{.environment = kUtf8Xterm, .echo = echo}); }
  void Start(const TerminalSetup& setup) {
    child_ = StartOnTerminal(TestPlatform().command, setup);
    // As the terminal was set up, before the program could change anything.
    restored_ = ICANON | ISIG | (setup.echo ? ECHO : 0);
  }
  void AwaitProbe() {
    const std::string request = ProbeRequest();
    ASSERT_EQ(ReadTerminalUntil(child_.master, request, 10s), request);
  }
  // The terminal's own settings are as they were before the program started.
  void ExpectSettingsRestored() { EXPECT_EQ(LocalFlags() & (ICANON | ECHO | ISIG), restored_); }

  // A dialogue on a terminal `columns` wide whose answers put the glyph at the right margin, "ä"
  // before it where it shows its width; `at_prompt` answers the question asked again at the
  // first prompt, the glyph and the wide character, and nothing more is asked. Each answer
  // tells that the wide character wrapped onto the next row: that row is erased, and then the
  // line from where the question was written. The cursor stood inside a line, so the
  // dialogue's empty line first ends that one. The brackets for 2 and 1 are drawn as `rows`
  // gives them.
  struct Answered {
    std::string answers;
    std::string erased;
  };
  void AskedAtTheMarginThenAtThePrompt(int columns, const Answered& at_margin,
                                       const Answered& at_prompt, std::string (*rows)(int)) {
    Start(TerminalSetup{.environment = kUtf8Xterm, .columns = columns});
    AwaitProbe();
    Type(child_.master, at_margin.answers);
    Expect(at_margin.erased + "\r\n" + kAsk + GlyphRequest());
    Type(child_.master, at_prompt.answers);
    Expect(at_prompt.erased);
    TypeWhenRead("2\r");
    Expect("\r\n" + rows(2) + kAsk);
    TypeWhenRead("1\r");
    Expect("\r\n" + rows(1));
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
  }

  tcflag_t restored_ = 0;
};

// A glyph written at the right margin cannot show its width: the answers are not taken for
// one, and the terminal is asked again at the first prompt, where the glyph fits.
TEST_F(ProbeTest, GlyphAtTheRightMarginIsMeasuredAgainAtThePrompt) {
  // A terminal that shows the glyph two columns wide, from column 99: the cursor stops at 100.
  AskedAtTheMarginThenAtThePrompt(
      100,
      {"\x1b[3;98R\x1b[3;99R\x1b[3;100R\x1b[4;3R\x1b[?62;22c", "\x1b[4;1H\x1b[K\x1b[3;98H\x1b[K"},
      {GlyphAnswer(Answer::kWide), kProbeErased}, WideRows);
}

// Where the prompt ends at the right margin too (a terminal 26 columns wide), the question asked
// again there meets it as well, and is not asked a third time: the width stays the default.
TEST_F(ProbeTest, GlyphAtTheRightMarginIsAskedAgainOnlyOnce) {
  AskedAtTheMarginThenAtThePrompt(
      26,
      {"\x1b[3;24R\x1b[3;25R\x1b[3;26R\x1b[4;3R\x1b[?62;22c", "\x1b[4;1H\x1b[K\x1b[3;24H\x1b[K"},
      {"\x1b[5;26R\x1b[5;26R\x1b[6;3R\x1b[?62;22c", "\x1b[6;1H\x1b[K\x1b[5;26H\x1b[K"}, NarrowRows);
}

// Where "ä" stood too near the right margin to show its width, a UTF-8 locale tells nothing sure:
// the terminal is shown ASCII, the prompt included, until the question asked again at the
// prompt tells that it decodes UTF-8, and UTF-8 from then on; or that it does not, and ASCII
// stays.
TEST_F(ProbeTest, SetAtTheRightMarginIsShownAsciiUntilTold) {
  const std::string ascii_ask = QuestionMarks(Cp932(kAsk));
  for (const bool decodes : {true, false}) {
    SCOPED_TRACE(decodes ? "decodes UTF-8" : "shows each byte");
    Start(TerminalSetup{.environment = kUtf8Xterm, .columns = 100});
    AwaitProbe();
    Type(child_.master, "\x1b[3;99R\x1b[3;100R\x1b[3;100R\x1b[4;3R\x1b[?62;22c");
    Expect("\x1b[4;1H\x1b[K\x1b[3;99H\x1b[K\r\n" + ascii_ask + ProbeRequest());
    Type(child_.master, decodes ? ProbeAnswer(Answer::kWide) : EightBitAnswer());
    const std::string drawn = kProbeErased + "\r\n" +
                              (decodes ? WideRows(2) + kAsk : InLineArt(kRows2) + ascii_ask) +
                              "\r\n" + kRows1;
    TypeWhenRead("2\r");
    TypeWhenRead("1\r");
    Expect(drawn);
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
    close(child_.master);
    child_.master = -1;
  }
}

// A shell's line that fills the terminal's width exactly leaves the cursor waiting at the margin:
// "ä" wraps onto the next row, perhaps scrolling at the bottom, and the characters after it
// follow it there. The line is left as it is, and the row they went onto is erased from its
// start, where the output then starts as on a line of its own. "ä" there tells nothing of the
// set: the terminal is shown ASCII until "ä", asked again at the first prompt, tells it, and a
// run with numbers, which asks only once, stays so.
TEST_F(ProbeTest, LineThatFillsTheWidthIsLeftWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    bool numbers;
    std::string answers;
    std::string erased;
  };
  const std::vector<std::string> no_set = {"LC_ALL=C", "TERM=xterm"};
  const Case cases[] = {
      {"numbers", kUtf8Xterm, true, "\x1b[3;100R\x1b[4;2R\x1b[4;3R\x1b[4;5R\x1b[?62;22c",
       "\x1b[4;1H\x1b[K"},
      {"numbers, scrolled", kUtf8Xterm, true,
       "\x1b[24;100R\x1b[24;2R\x1b[24;3R\x1b[24;5R\x1b[?62;22c", "\x1b[24;1H\x1b[K"},
      {"dialogue", kUtf8Xterm, false, "\x1b[3;100R\x1b[4;2R\x1b[4;3R\x1b[4;5R\x1b[?62;22c",
       "\x1b[4;1H\x1b[K"},
      {"dialogue, set asked", no_set, false, "\x1b[24;100R\x1b[24;2R\x1b[?62;22c",
       "\x1b[24;1H\x1b[K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command = TestPlatform().command;
    if (c.numbers) command.push_back("2");
    child_ = StartOnTerminal(command, TerminalSetup{.environment = c.environment, .columns = 100});
    const bool set_alone = c.environment == no_set;
    const std::string request = set_alone ? SetRequest() : ProbeRequest();
    ASSERT_EQ(ReadTerminalUntil(child_.master, request, 10s), request);
    Type(child_.master, c.answers);
    if (c.numbers) {
      Expect(c.erased + InLineArt(kRows2));
    } else {
      // The glyph and the wide character after "ä" showed their widths: "ä" is asked alone.
      Expect(c.erased + QuestionMarks(Cp932(kAsk)) + SetRequest());
      Type(child_.master, SetAnswer(1));
      if (set_alone) {
        Expect(kProbeErased + GlyphRequest());
        Type(child_.master, GlyphAnswer(Answer::kWide));
      }
      Expect(kProbeErased);
      TypeWhenRead("1\r");
      Expect("\r\n" + WideRows(1));
    }
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
    close(child_.master);
    child_.master = -1;
  }
}

// A cursor that stood inside a line when the terminal was asked (a shell's line left unfinished)
// gets a line end first: numbers start their rows on a line of their own, and the dialogue
// keeps its empty line before the first prompt.
TEST_F(ProbeTest, CursorInsideALineAtTheStartGetsALineEndFirst) {
  for (const bool numbers : {true, false}) {
    std::vector<std::string> command = TestPlatform().command;
    if (numbers) command.push_back("2");
    child_ = StartOnTerminal(command, TerminalSetup{.environment = kUtf8Xterm});
    AwaitProbe();
    Type(child_.master, Answers({1, 2, 2}, 3, 5));
    if (numbers) {
      Expect(kProbeErased + "\r\n" + WideRows(2));
    } else {
      Expect(kProbeErased + "\r\n" + kAsk);
      TypeWhenRead("1\r");
      Expect("\r\n" + WideRows(1));
    }
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
    close(child_.master);
    child_.master = -1;
  }
}

// What is typed before the program starts, and while it waits for the answers, is read by the
// dialogue in order, and each line stands after its prompt. A whole line typed ahead puts the
// probe off to the first prompt with nothing queued: the drawing before it takes one column,
// the one after it the width measured.
TEST_F(ProbeTest, InputTypedBeforeAndDuringTheProbeIsKept) {
  Start(TerminalSetup{.environment = kUtf8Xterm, .echo = true, .typed_ahead = "5\r"});
  Expect(Echoed("5\r") + kAsk + "5\r\n" + kShownRows5 + kAsk + ProbeRequest());
  Type(child_.master, "2\r1\r" + ProbeAnswer(Answer::kWide));
  Expect(kProbeErased + "2\r\n" + kRows2 + kAsk + "1\r\n" + kRows1);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
  EXPECT_EQ(ReadRest(child_.master, 5s), "") << "after the end";
}

// Runs of four glyphs, which the rendering copies as one once seen, are drawn at the width
// measured too: the bracket for 33 typed ahead is drawn one column wide before the probe, and
// again two columns wide after it.
TEST_F(ProbeTest, RunsOfGlyphsTakeTheWidthMeasuredLater) {
  const std::string rows = testing_support::BracketRows(33, 10);
  ASSERT_NE(rows.find("：：：┌"), std::string::npos);
  Start(TerminalSetup{.environment = kUtf8Xterm, .echo = true, .typed_ahead = "33\r"});
  Expect(Echoed("33\r") + kAsk + "33\r\n" + testing_support::ShownNarrow(rows) + kAsk +
         ProbeRequest());
  Type(child_.master, "33\r1\r" + ProbeAnswer(Answer::kWide));
  Expect(kProbeErased + "33\r\n" + rows + kAsk + "1\r\n" + kRows1);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
}

// An answer after the deadline but within the bound never becomes input nor shows on the
// screen: the terminal is kept out of canonical mode and without echo meanwhile, and the keys
// typed with it are shown by the program as the terminal's echo would have, and read. Nothing is
// left for the next reader, and the settings are back at the end.
TEST_F(ProbeTest, LateAnswerIsDropped) {
  Start(TerminalSetup{.environment = kUtf8Xterm, .echo = true, .keep_slave = true});
  AwaitProbe();
  Expect(kProbeErased + kAsk);
  TypeWhenRead("\x1b[3;1R\x1b[3;2R\x1b[3;3R\x1b[3;5R");
  Type(child_.master, "\x1b[?62;22c2\r");
  Expect(Echoed("2\r") + kShownRows2 + kAsk);
  TypeWhenRead("1\r");
  Expect(Echoed("1\r") + kRows1);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
  ExpectSettingsRestored();
  EXPECT_EQ(ReadWaitingInput(child_.slave), "");
}

// Late answers tell what they would have told in time: the first prompt goes out before them,
// in the locale's set, and what follows takes the widths they measure; an xterm started in the C
// locale under a shell whose locale says UTF-8 is shown line art and "?" from then on, with no
// byte of 0x80 or above.
TEST_F(ProbeTest, LateAnswersTellWhatTheyWouldHaveInTime) {
  const std::string ascii_ask = QuestionMarks(Cp932(kAsk));
  for (const bool decodes : {true, false}) {
    SCOPED_TRACE(decodes ? "decodes UTF-8" : "shows each byte");
    Start(TerminalSetup{.environment = kUtf8Xterm, .echo = true});
    AwaitProbe();
    Expect(kProbeErased + kAsk);
    TypeWhenRead(decodes ? ProbeAnswer(Answer::kWide) : EightBitAnswer());
    Type(child_.master, "2\r");
    const std::string drawn = Echoed("2\r") +
                              (decodes ? WideRows(2) + kAsk : InLineArt(kRows2) + ascii_ask) +
                              Echoed("1\r") + kRows1;
    TypeWhenRead("1\r");
    const std::string shown = ReadTerminalUntil(child_.master, drawn, 10s);
    EXPECT_EQ(shown, drawn);
    if (!decodes) {
      EXPECT_FALSE(HasHighByte(shown));
    }
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
    close(child_.master);
    child_.master = -1;
  }
}

// Answers in every form a terminal sends are answers: in 8-bit form (0x9B in place of ESC [),
// from a terminal set to send 8-bit controls; with that introducer in UTF-8 (C2 9B), from one that
// decodes UTF-8 as its locale says; device attributes however many a terminal reports. On time
// they end the wait; late they are dropped unseen; either way they tell the width, and are never
// input.
TEST_F(ProbeTest, AnswersOfEveryFormAreNeverInput) {
  struct Form {
    const char* name;
    std::string positions;
    std::string attributes;
  };
  const Form forms[] = {
      {"8-bit",
       "\x9b"
       "3;1R\x9b"
       "3;2R\x9b"
       "3;4R\x9b"
       "3;6R",
       "\x9b?62;22c"},
      {"8-bit in UTF-8",
       "\xc2\x9b"
       "3;1R\xc2\x9b"
       "3;2R\xc2\x9b"
       "3;4R\xc2\x9b"
       "3;6R",
       "\xc2\x9b?62;22c"},
      {"many attributes", "\x1b[3;1R\x1b[3;2R\x1b[3;4R\x1b[3;6R",
       "\x1b[?65;1;2;6;9;15;16;17;18;21;22;28;29;11c"},
  };
  const std::string wide_rows2 = WideRows(2);
  for (const Form& form : forms) {
    for (const bool late : {false, true}) {
      SCOPED_TRACE(std::string(form.name) + (late ? ", late" : ", on time"));
      Start(/*echo=*/true);
      AwaitProbe();
      const auto start = Clock::now();
      if (late) {
        Expect(kProbeErased + kAsk);
        TypeWhenRead(form.positions);
        Type(child_.master, form.attributes + "2\r");
        Expect(Echoed("2\r") + wide_rows2 + kAsk);
      } else {
        // A line typed amid them is the dialogue's, and stands after its prompt.
        Type(child_.master, form.positions + "2\r" + form.attributes);
        Expect(kProbeErased + kAsk + "2\r\n" + wide_rows2 + kAsk);
        EXPECT_LT(Clock::now() - start, 900ms) << "the wait ends at the answers";
      }
      TypeWhenRead("1\r");
      Expect(Echoed("1\r") + WideRows(1));
      EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
      close(child_.master);
      child_.master = -1;
    }
  }
}

// Where the locale names no set, lines typed ahead put the questions off to the first prompt
// where the dialogue waits: what is shown before the answer is ASCII, everything after it UTF-8.
TEST_F(ProbeTest, SetLearntAtThePromptHoldsFromThen) {
  Start(
      TerminalSetup{.environment = {"LC_ALL=C", "TERM=xterm"}, .echo = true, .typed_ahead = "5\r"});
  const std::string ascii_ask = QuestionMarks(Cp932(kAsk));
  Expect(Echoed("5\r") + ascii_ask + "5\r\n" + kLineArtRows5 + ascii_ask + SetRequest());
  Type(child_.master, SetAnswer(1));
  Expect(kProbeErased + GlyphRequest());
  Type(child_.master, "2\r1\r" + GlyphAnswer(Answer::kWide));
  Expect(kProbeErased + "2\r\n" + kRows2 + kAsk + "1\r\n" + kRows1);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
}

// Numbers on the command line, drawn on a terminal found not to decode UTF-8: line art, as
// --charset=ASCII draws them, whether its locale names no set or UTF-8 (an xterm started in the
// C locale whose shell sets LANG), and nothing more is asked.
TEST_F(ProbeTest, NumbersOnAnEightBitTerminalAreLineArt) {
  std::vector<std::string> command = TestPlatform().command;
  command.push_back("--charset=ASCII");
  command.push_back("6");
  const std::string line_art = RunCommand(command, RunOptions{}).output;
  ASSERT_FALSE(line_art.empty());
  ASSERT_FALSE(HasHighByte(line_art));
  command.erase(command.end() - 2);
  struct Case {
    std::vector<std::string> environment;
    std::string request;
    std::string answers;
  };
  for (const Case& c : {Case{{"LC_ALL=C", "TERM=xterm"}, SetRequest(), SetAnswer(2)},
                        Case{kUtf8Xterm, ProbeRequest(), EightBitAnswer()}}) {
    SCOPED_TRACE(c.environment[0]);
    child_ = StartOnTerminal(command, c.environment);
    ASSERT_EQ(ReadTerminalUntil(child_.master, c.request, 10s), c.request);
    Type(child_.master, c.answers);
    Expect(kProbeErased + line_art);
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
    EXPECT_EQ(ReadRest(child_.master, 5s), "") << "nothing more asked";
    close(child_.master);
    child_.master = -1;
  }
}

// A terminal found not to decode UTF-8 gets the failure report in ASCII too, in either locale.
TEST_F(ProbeTest, EightBitTerminalGetsTheReportInAscii) {
  const bool utf8_locale[] = {false, true};
  for (const bool utf8 : utf8_locale) {
    SCOPED_TRACE(utf8 ? "UTF-8 locale" : "no set named");
    const std::string request = utf8 ? ProbeRequest() : SetRequest();
    Start(TerminalSetup{.environment = utf8 ? kUtf8Xterm
                                            : std::vector<std::string>{"LC_ALL=C", "TERM=xterm"}});
    ASSERT_EQ(ReadTerminalUntil(child_.master, request, 10s), request);
    Type(child_.master, utf8 ? EightBitAnswer() : SetAnswer(2));
    const std::string ask = QuestionMarks(Cp932(kAsk));
    Expect(kProbeErased + ask);
    TypeWhenRead("zz\r");
    EXPECT_EQ(WaitForExit(child_.pid, 10s), 1);
    const std::string shown = ReadRest(child_.master, 5s);
    EXPECT_NE(shown.find("EInOutError"), std::string::npos) << shown;
    EXPECT_FALSE(HasHighByte(shown)) << shown;
    close(child_.master);
    child_.master = -1;
  }
}

// The settings come back after a normal end, after a failure report, and when Ctrl+C ends the
// program while it waits for the answers.
TEST_F(ProbeTest, SettingsAreRestoredAfterANormalEnd) {
  Start(/*echo=*/true);
  AwaitProbe();
  Type(child_.master, ProbeAnswer(Answer::kNarrow));
  ReadTerminalUntil(child_.master, kAsk, 10s);
  ExpectSettingsRestored();
  Type(child_.master, "1\r");
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
  ExpectSettingsRestored();
}

// The bad token is typed while the terminal is asked, so the failure comes straight out of the
// wait. Ctrl+S (typed then too) holds the terminal's output, so that the program is caught at
// its first write after the wait, on its way to the report: with the answers in, the settings
// are back then; without them, the probe keeps the terminal until the bound. They are back
// after the end either way.
TEST_F(ProbeTest, SettingsAreRestoredAfterAFailureReport) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "no answer");
    Start(/*echo=*/true);
    AwaitProbe();
    Type(child_.master, "zz\r\x13" + (answered ? ProbeAnswer(Answer::kNarrow) : ""));
    ASSERT_TRUE(WaitUntilWriting(child_.pid, 10s)) << "the output was not held";
    if (answered) ExpectSettingsRestored();
    Type(child_.master, "\x11");
    const Ending ending = WaitForEnd(child_.pid, 10s);
    EXPECT_EQ(ending.exit_code, 1);
    ExpectSettingsRestored();
    const std::string shown = ReadRest(child_.master, 5s);
    EXPECT_EQ(shown, kProbeErased + kAsk + "zz\r\n" + ShownInvalidNumberReport(shown));
    close(child_.master);
    child_.master = -1;
  }
}

TEST_F(ProbeTest, SettingsAreRestoredWhenCtrlCEndsTheWait) {
  Start(/*echo=*/true);
  AwaitProbe();
  Type(child_.master, "\x03");
  const Ending ending = WaitForEnd(child_.pid, 10s);
  EXPECT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, SIGINT) << "ended by the signal";
  ExpectSettingsRestored();
}

// A terminal handed over non-blocking that cannot take more output (Ctrl+S holds it): the
// question waits until it can be written whole, and so does the erase after the answers, each
// typed again (Ctrl+Q) once the program waits to write.
TEST_F(ProbeTest, QuestionAndEraseWaitForANonBlockingOutput) {
  std::vector<std::string> command = TestPlatform().command;
  command.push_back("2");
  child_ = StartOnTerminal(
      command,
      TerminalSetup{.environment = kUtf8Xterm, .typed_ahead = "\x13", .nonblocking = true});
  ASSERT_TRUE(WaitUntilPolling(child_.pid, 10s)) << "the program does not wait to write";
  Type(child_.master, "\x11");
  AwaitProbe();
  Type(child_.master, "\x13" + ProbeAnswer(Answer::kNarrow));
  ASSERT_TRUE(WaitUntilPolling(child_.pid, 10s)) << "the program does not wait to write";
  Type(child_.master, "\x11");
  Expect(kProbeErased + NarrowRows(2));
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
}

// With standard input elsewhere the answers come from the controlling terminal: numbers on
// the command line are drawn as a wide terminal shows them.
TEST_F(ProbeTest, TerminalIsAskedWhenInputIsElsewhere) {
  std::vector<std::string> command = {"sh", "-c", "exec \"$0\" \"$@\" </dev/null"};
  command.insert(command.end(), TestPlatform().command.begin(), TestPlatform().command.end());
  command.push_back("2");
  child_ = StartOnTerminal(command, kUtf8Xterm);
  AwaitProbe();
  Type(child_.master, ProbeAnswer(Answer::kWide));
  EXPECT_EQ(ReadTerminalUntil(child_.master, kProbeErased + kRows2, 10s), kProbeErased + kRows2);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
}

// The end of input right after the prompt moves a terminal to a new line, unless the line end
// typed before it was echoed there: by ECHO, or by ECHONL alone.
TEST(EndOfInputTest, TerminalGetsALineEndAfterThePrompt) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  struct Case {
    const char* name;
    bool echo;
    bool echo_line_end;  // ECHONL
    std::string typed;   // before Ctrl+D
    std::string shown;   // after the prompt, to the end
  };
  const Case cases[] = {
      {"Ctrl+D on an echoing terminal", true, false, "", "\r\n"},
      {"Enter, Ctrl+D on an echoing terminal", true, false, "\r", "\n"},
      {"Enter, Ctrl+D with ECHONL alone", false, true, "\r", "\n"},
      {"Enter, Ctrl+D without echo", false, false, "\r", "\r\n"},
  };
  for (const Case& c : cases) {
    TerminalSetup setup{.environment = {"LANG=C.UTF-8", "TERM=dumb"}, .echo = c.echo};
    if (c.echo_line_end) setup.settings = [](termios& settings) { settings.c_lflag |= ECHONL; };
    const TerminalChild child = StartOnTerminal(TestPlatform().command, setup);
    EXPECT_EQ(ReadTerminalUntil(child.master, kAsk, 10s), kAsk) << c.name;
    for (const std::string& keys : {c.typed, std::string("\x04")}) {
      if (keys.empty()) continue;
      ASSERT_TRUE(WaitUntilReading(child.pid, 10s)) << c.name;
      Type(child.master, keys);
    }
    EXPECT_EQ(WaitForExit(child.pid, 10s), 0) << c.name;
    EXPECT_EQ(ReadRest(child.master, 5s), c.shown) << c.name;
    close(child.master);
  }
}

}  // namespace
}  // namespace e2e
