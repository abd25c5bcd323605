#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How the test's terminal answers the program's question about its width.
enum class Answer { kNarrow, kWide, kNone };

// The question: the cursor saved, its position asked for before and after the probe glyph, the
// cursor put back and the glyph erased, then the device attributes as the end of the answers.
std::string ProbeRequest(const std::string& glyph) {
  return "\x1b"
         "7"
         "\x1b[6n" +
         glyph +
         "\x1b[6n"
         "\x1b"
         "8"
         "\x1b[K"
         "\x1b[c";
}

std::string ProbeAnswer(Answer answer) {
  switch (answer) {
    case Answer::kNarrow:
      return "\x1b[3;1R\x1b[3;2R\x1b[?62;22c";
    case Answer::kWide:
      return "\x1b[3;1R\x1b[3;3R\x1b[?62;22c";
    case Answer::kNone:
      break;
  }
  return "";
}

void Type(int master, const std::string& bytes) {
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Code page 932 text as a terminal of a set without any of its two-byte characters shows it.
std::string QuestionMarks(const std::string& cp932) {
  std::string shown;
  for (size_t i = 0; i < cp932.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      shown += "??";
      ++i;
    } else {
      shown += cp932[i];
    }
  }
  return shown;
}

struct TerminalCase {
  std::string name;
  std::vector<std::string> environment;
  Answer answer;
  std::string glyph;  // the probe glyph in the terminal's set; empty when there is no probe
  std::string ask;    // what the terminal is sent for the blank line and the prompt
  std::string rows;   // and for the bracket of 5
  const char* needs_charset = nullptr;  // a set the test's own iconv must have
};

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
  if (!c.glyph.empty()) {
    const std::string request = ProbeRequest(c.glyph);
    EXPECT_EQ(ReadTerminalUntil(child.master, request, 10s), request);
    Type(child.master, ProbeAnswer(c.answer));
  }
  EXPECT_EQ(ReadTerminalUntil(child.master, c.ask, 10s), c.ask);
  const auto waited = Clock::now() - start;
  // A terminal that answers is not waited for; one that does not is, once.
  if (c.answer == Answer::kNone && !c.glyph.empty()) {
    EXPECT_GE(waited, 900ms);
  } else {
    EXPECT_LT(waited, 900ms);
  }
  EXPECT_LT(waited, 3s);

  Type(child.master, "5\r");  // Enter on a terminal arrives as LF
  const std::string second = c.rows + c.ask;
  EXPECT_EQ(ReadTerminalUntil(child.master, second, 10s), second);
  Type(child.master, "1\r");
  EXPECT_EQ(ReadTerminalUntil(child.master, kRows1, 10s), kRows1);
  EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
  close(child.master);
}

const std::string kProbeGlyph = "┌";

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalTest,
    testing::Values(
        // No set named: UTF-8, the set of nearly every terminal.
        TerminalCase{
            "C", {"LC_ALL=C", "TERM=xterm"}, Answer::kNarrow, kProbeGlyph, kAsk, kShownRows5},
        TerminalCase{"Posix",
                     {"LC_ALL=POSIX", "TERM=xterm"},
                     Answer::kNarrow,
                     kProbeGlyph,
                     kAsk,
                     kShownRows5},
        TerminalCase{
            "NothingSet", {"LANG", "TERM=xterm"}, Answer::kNarrow, kProbeGlyph, kAsk, kShownRows5},
        TerminalCase{"Utf8",
                     {"LANG=C.UTF-8", "TERM=xterm"},
                     Answer::kNarrow,
                     kProbeGlyph,
                     kAsk,
                     kShownRows5},
        // A terminal that shows ambiguous characters two columns wide needs no fill.
        TerminalCase{
            "Utf8Wide", {"LANG=C.UTF-8", "TERM=xterm"}, Answer::kWide, kProbeGlyph, kAsk, kRows5},
        TerminalCase{"Utf8Silent",
                     {"LANG=C.UTF-8", "TERM=xterm"},
                     Answer::kNone,
                     kProbeGlyph,
                     kAsk,
                     kShownRows5},
        // A locale that is not installed still counts by its name.
        TerminalCase{"Utf8NotInstalled",
                     {"LC_CTYPE=xx_XX.UTF-8", "TERM=xterm"},
                     Answer::kWide,
                     kProbeGlyph,
                     kAsk,
                     kRows5},
        TerminalCase{"LcAllWins",
                     {"LC_ALL=ja_JP.SJIS", "LANG=C.UTF-8", "TERM=xterm"},
                     Answer::kNarrow,
                     "",
                     Cp932(kAsk),
                     Cp932(kRows5)},
        TerminalCase{
            "DumbTerminal", {"LANG=C.UTF-8", "TERM=dumb"}, Answer::kNarrow, "", kAsk, kShownRows5},
        TerminalCase{"NoTerm", {"LANG=C.UTF-8", "TERM"}, Answer::kNarrow, "", kAsk, kShownRows5},
        // The Shift_JIS family gets the program's bytes and no probe.
        TerminalCase{"ShiftJis",
                     {"LC_ALL=ja_JP.SJIS", "TERM=xterm"},
                     Answer::kNarrow,
                     "",
                     Cp932(kAsk),
                     Cp932(kRows5)},
        TerminalCase{"EucJp",
                     {"LC_ALL=ja_JP.eucJP", "TERM=xterm"},
                     Answer::kNarrow,
                     InCharset(kProbeGlyph, "EUC-JP"),
                     InCharset(kAsk, "EUC-JP"),
                     InCharset(kShownRows5, "EUC-JP"),
                     "EUC-JP"},
        // A set without the glyph: no probe, and "?" for each column of what it cannot hold.
        TerminalCase{"Latin1",
                     {"LC_ALL=en_US.ISO-8859-1", "TERM=xterm"},
                     Answer::kNarrow,
                     "",
                     QuestionMarks(Cp932(kAsk)),
                     QuestionMarks(Cp932(kRows5))}),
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

const std::vector<std::string> kUtf8Xterm = {"LANG=C.UTF-8", "TERM=xterm"};

// A run on the test's terminal, up to the point where the probe has been asked.
class ProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  }
  void Start(bool echo = false) {
    child_ = StartOnTerminal(TestPlatform().command, kUtf8Xterm, echo);
    termios settings{};
    tcgetattr(child_.master, &settings);
    before_ = settings.c_lflag;
  }
  void AwaitProbe() {
    const std::string request = ProbeRequest(kProbeGlyph);
    ASSERT_EQ(ReadTerminalUntil(child_.master, request, 10s), request);
  }
  // The terminal's own settings are as they were before the program started.
  void ExpectSettingsRestored() {
    termios settings{};
    tcgetattr(child_.master, &settings);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), before_ & (ICANON | ECHO | ISIG));
  }
  void TearDown() override {
    if (child_.master >= 0) close(child_.master);
  }

  TerminalChild child_;
  tcflag_t before_ = 0;
};

// What is typed before the program starts, and while it waits for the answers, is read by the
// dialogue first, in order: a paste of 5, Enter, 1, Enter still draws 5 and ends.
TEST_F(ProbeTest, InputTypedBeforeAndDuringTheProbeIsKept) {
  Start();
  Type(child_.master, "5\r");
  AwaitProbe();
  Type(child_.master, "1\r" + ProbeAnswer(Answer::kNarrow));
  const std::string all = kAsk + kShownRows5 + kAsk + kRows1;
  EXPECT_EQ(ReadTerminalUntil(child_.master, all, 10s), all);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
}

// An answer after the deadline never becomes input; what is typed after it still is.
TEST_F(ProbeTest, LateAnswerIsDropped) {
  Start();
  AwaitProbe();
  EXPECT_EQ(ReadTerminalUntil(child_.master, kAsk, 10s), kAsk);
  Type(child_.master, "\x1b[3;1R\x1b[3;2R");
  Type(child_.master, "\x1b[?62;22c2\r");
  const std::string rows = kShownRows2 + kAsk;
  EXPECT_EQ(ReadTerminalUntil(child_.master, rows, 10s), rows);
  Type(child_.master, "1\r");
  EXPECT_EQ(ReadTerminalUntil(child_.master, kRows1, 10s), kRows1);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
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

TEST_F(ProbeTest, SettingsAreRestoredAfterAFailureReport) {
  Start(/*echo=*/true);
  AwaitProbe();
  Type(child_.master, ProbeAnswer(Answer::kNarrow));
  ReadTerminalUntil(child_.master, kAsk, 10s);
  Type(child_.master, "zz\r");
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 1);
  ExpectSettingsRestored();
}

TEST_F(ProbeTest, SettingsAreRestoredWhenCtrlCEndsTheWait) {
  Start(/*echo=*/true);
  AwaitProbe();
  Type(child_.master, "\x03");
  EXPECT_EQ(WaitForExit(child_.pid, 10s), -1) << "ended by the signal";
  ExpectSettingsRestored();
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
  EXPECT_EQ(ReadTerminalUntil(child_.master, kRows2, 10s), kRows2);
  EXPECT_EQ(WaitForExit(child_.pid, 10s), 0);
}

// The end of input right after the prompt moves a terminal to a new line, unless a line end
// was typed after the prompt, whose echo already did.
TEST(EndOfInputTest, TerminalGetsALineEndAfterThePrompt) {
  if (!TestPlatform().has_terminal) GTEST_SKIP() << "no pseudo-terminal for this platform";
  for (const bool line_end_first : {false, true}) {
    const TerminalChild child =
        StartOnTerminal(TestPlatform().command, {"LANG=C.UTF-8", "TERM=dumb"});
    EXPECT_EQ(ReadTerminalUntil(child.master, kAsk, 10s), kAsk);
    if (line_end_first) {
      Type(child.master, "\r");
      usleep(100000);
    }
    Type(child.master, "\x04");
    const std::string shown = ReadTerminalUntil(child.master, "never", 2s);
    EXPECT_EQ(shown, line_end_first ? "" : "\r\n");
    EXPECT_EQ(WaitForExit(child.pid, 10s), 0);
    close(child.master);
  }
}

}  // namespace
}  // namespace e2e
