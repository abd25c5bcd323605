// Input typed ahead, pasted or piped on a terminal: never held back, lost, garbled or made up,
// and every answer stands after its prompt. Each run is on a pseudo-terminal set up by the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "expected_rows.h"
#include "platform.h"
#include "process.h"
#include "terminal_bytes.h"
#include "terminal_fixture.h"

namespace e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// A terminal that is not asked its width.
const std::vector<std::string> kUtf8Dumb = {"LANG=C.UTF-8", "TERM=dumb"};

// Local flags the test's terminals start with, which the program must leave so.
tcflag_t StartingFlags(bool echo = true) { return ICANON | ISIG | (echo ? ECHO : 0); }

// A prompt, what stands after it, and the drawing that follows (none: 0).
struct Turn {
  std::string after_prompt;
  int drawn;
};

// What a dialogue shows on a terminal that shows box-drawing glyphs one column wide.
std::string Screen(const std::vector<Turn>& turns) {
  std::string shown;
  for (const Turn& turn : turns) {
    shown += kAsk + turn.after_prompt;
    if (turn.drawn > 0) shown += NarrowRows(turn.drawn);
  }
  return shown;
}

class KeystrokeTest : public TerminalFixture {
 protected:
  void Start(const TerminalSetup& setup,
             const std::vector<std::string>& command = TestPlatform().command) {
    child_ = StartOnTerminal(command, setup);
  }
  // Types 5 and then 1 after their prompts: the bracket for 5 with the glyphs as wide as
  // measured, then the one for 1 and the end.
  void FiveThenOne(bool wide) {
    TypeWhenRead("5\r");
    Expect(Echoed("5\r") + (wide ? WideRows(5) : NarrowRows(5)) + kAsk);
    TypeWhenRead("1\r");
    Expect(Echoed("1\r") + kRows1);
    ExpectEnd(0);
  }
};

// A paste whose lines end in CR (the terminal's CR-to-LF mapping was off when it arrived) ends
// the dialogue without another key: after the last CR the program does not wait for an LF.
// The paste arrives while a shell's line editor has the terminal raw and without echo, and
// becomes one line when the shell puts canonical mode back; or the terminal stays raw.
TEST_F(KeystrokeTest, PasteEndedByCrEndsTheDialogue) {
  const auto raw = [](termios& settings) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  };
  {
    SCOPED_TRACE("pasted while a shell had the terminal raw");
    Start({.environment = kUtf8Xterm,
           .echo = true,
           .settings = raw,
           .typed_ahead = "3\r1\r",
           .settings_at_start = [](termios& settings) {
             settings.c_lflag |= ICANON | ECHO;
             settings.c_iflag |= ICRNL;
           }});
    Expect(kAsk + "3\r\n" + NarrowRows(3) + kAsk + "1\r\n" + kRows1);
    ExpectEnd(0);
    EXPECT_EQ(ReadRest(child_.master, 5s), "");
    close(child_.master);
  }
  {
    SCOPED_TRACE("typed on a raw terminal");
    Start({.environment = kUtf8Dumb, .settings = raw});
    Expect(kAsk);
    TypeWhenRead("3\r1\r");
    Expect("\r\n" + NarrowRows(3) + kAsk + "\r\n" + kRows1);
    ExpectEnd(0);
  }
}

// Input from a pipe gets the same: `(printf '3\r'; sleep ...) | bracket` draws 3 and asks again
// while the pipe is still open. A piped token stands after its prompt.
TEST_F(KeystrokeTest, CrFromAPipeThatStaysOpenEndsItsLine) {
  Start({.environment = kUtf8Dumb, .echo = true},
        InShell("(printf '3\\r'; exec sleep 60) | exec \"$0\""));
  Expect(kAsk + "3\r\n" + NarrowRows(3) + kAsk);
  EXPECT_EQ(waitpid(child_.pid, nullptr, WNOHANG), 0) << "ended though the pipe is open";
  kill(-child_.pid, SIGKILL);  // the shell leads a process group of its own, the pipeline in it
  waitpid(child_.pid, nullptr, 0);
}

// Lines and Ctrl+D typed before the program starts (and so before it could ask the terminal
// anything): a whole line waiting puts the probe off, so Ctrl+D stays the end of input and what
// comes after the dialogue's end is left for the next reader.
struct TypedAheadCase {
  std::string name;
  bool echo;
  std::string typed;
  std::vector<Turn> shown;  // after the echo of what was typed
  std::string left;         // for the next reader
};

void PrintTo(const TypedAheadCase& c, std::ostream* os) { *os << c.name; }

class TypedAheadTest : public KeystrokeTest, public testing::WithParamInterface<TypedAheadCase> {};

TEST_P(TypedAheadTest, IsReadAsTypedAndTheRestLeft) {
  const TypedAheadCase& c = GetParam();
  Start({.environment = kUtf8Xterm, .echo = c.echo, .typed_ahead = c.typed, .keep_slave = true});
  Expect((c.echo ? Echoed(c.typed) : "") + Screen(c.shown));
  ExpectEnd(0);
  EXPECT_EQ(ReadWaitingInput(child_.slave), c.left);
  EXPECT_EQ(LocalFlags() & StartingFlags(), StartingFlags(c.echo));
}

INSTANTIATE_TEST_SUITE_P(
    Keystrokes, TypedAheadTest,
    testing::Values(
        TypedAheadCase{"CtrlD", true, "\x04", {{"\r\n", 0}}, ""},
        TypedAheadCase{"LineThenCtrlD", true, "5\r\x04", {{"5\r\n", 5}, {"\r\n", 0}}, ""},
        TypedAheadCase{"LinesAfterCtrlD", true, "5\r\x04ls\r", {{"5\r\n", 5}, {"\r\n", 0}}, "ls\n"},
        TypedAheadCase{
            "LinesBeyondTheEnd", true, "5\r1\rls\r", {{"5\r\n", 5}, {"1\r\n", 1}}, "ls\n"},
        // Without echo nothing typed shows, ahead or not; the drawings start a line of their own.
        TypedAheadCase{
            "LinesWithoutEcho", false, "5\r1\rls\r", {{"\r\n", 5}, {"\r\n", 1}}, "ls\n"}),
    [](const testing::TestParamInfo<TypedAheadCase>& info) { return info.param.name; });

// A line partly typed when the program starts is the dialogue's: its keys join those typed
// during the probe, and a line still open then stands after the first prompt, where Enter
// (after the answer) ends it. `1`, then `6⏎` gives 16 either way.
TEST_F(KeystrokeTest, HalfTypedLineIsContinued) {
  {
    SCOPED_TRACE("Enter after the answer");
    Start({.environment = kUtf8Xterm, .echo = true, .typed_ahead = "1"});
    Expect(Echoed("1") + ProbeRequest());
    Type(child_.master, ProbeAnswer(Answer::kNarrow));
    Expect(kProbeErased + kAsk + "1");
    TypeWhenRead("6\r");
    Expect(Echoed("6\r") + NarrowRows(16) + kAsk);
    TypeWhenRead("1\r");
    Expect(Echoed("1\r") + kRows1);
    ExpectEnd(0);
    close(child_.master);
  }
  {
    SCOPED_TRACE("Enter during the wait of a terminal that does not answer");
    Start({.environment = kUtf8Xterm, .echo = true, .typed_ahead = "1"});
    Expect(Echoed("1") + ProbeRequest());
    Type(child_.master, "6\r");
    Expect(kProbeErased + kAsk + "16\r\n" + NarrowRows(16) + kAsk);
    TypeWhenRead("1\r");
    Expect(Echoed("1\r") + kRows1);
    ExpectEnd(0);
  }
}

// A run with numbers does not read the terminal, and takes nothing typed there: a partly typed
// line is left for the next reader (the switch back to canonical mode makes it a finished line,
// which the next reader gets without Enter), and so is a whole one.
TEST_F(KeystrokeTest, NumbersRunLeavesTypedInputForTheNextReader) {
  const std::pair<std::string, std::string> cases[] = {{"ls -l", "ls -l"}, {"ls\r", "ls\n"}};
  for (const auto& [typed, left] : cases) {
    SCOPED_TRACE(Echoed(typed));
    Start({.environment = kUtf8Xterm, .echo = true, .typed_ahead = typed, .keep_slave = true},
          WithArguments({"16"}));
    Expect(Echoed(typed) + NarrowRows(16));
    ExpectEnd(0);
    EXPECT_EQ(ReadWaitingInput(child_.slave), left);
    EXPECT_EQ(LocalFlags() & StartingFlags(), StartingFlags());
    close(child_.master);
    close(child_.slave);
    child_ = TerminalChild{};
  }
}

// Keys typed while the program waits for the answers of a terminal that does not answer (up
// to a second), edited as the terminal's canonical mode would have: with echo on, the lines
// stand after their prompts.
struct WaitCase {
  std::string name;
  std::function<void(termios&)> settings;  // beyond the terminal's first ones, when set
  std::string keys;                        // typed during the wait
  std::vector<Turn> shown;                 // after the question
  int exit_code;                           // 1: `shown` is followed by the report
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class TypedDuringTheWaitTest : public KeystrokeTest,
                               public testing::WithParamInterface<WaitCase> {};

TEST_P(TypedDuringTheWaitTest, IsEditedAsTheTerminalWould) {
  const WaitCase& c = GetParam();
  Start({.environment = kUtf8Xterm, .echo = true, .settings = c.settings});
  Expect(ProbeRequest());
  Type(child_.master, c.keys);
  ExpectEnd(c.exit_code);
  const std::string shown = ReadRest(child_.master, 5s);
  EXPECT_EQ(shown, kProbeErased + Screen(c.shown) +
                       (c.exit_code == 1 ? ShownInvalidNumberReport(shown) : ""));
}

const auto kUtf8Erase = [](termios& settings) { settings.c_iflag |= IUTF8; };
const auto kByteErase = [](termios& settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
};
const auto kSwappedLineEnds = [](termios& settings) { settings.c_iflag |= INLCR | ICRNL; };

const std::vector<Turn> kFiveThenOne = {{"5\r\n", 5}, {"1\r\n", 1}};

// The keys of a terminal's canonical mode, as Linux sets them from the start.
const std::string kBackspace = "\x7f";  // VERASE
const std::string kCtrlU = "\x15";      // VKILL
const std::string kCtrlW = "\x17";      // VWERASE
const std::string kCtrlV = "\x16";      // VLNEXT
const std::string kCtrlD = "\x04";      // VEOF

INSTANTIATE_TEST_SUITE_P(
    Keystrokes, TypedDuringTheWaitTest,
    testing::Values(
        WaitCase{
            "Backspace", nullptr, "5" + kBackspace + "6\r1\r", {{"6\r\n", 6}, {"1\r\n", 1}}, 0},
        WaitCase{"BackspaceOverAUtf8Character", kUtf8Erase, "5あ" + kBackspace + "\r1\r",
                 kFiveThenOne, 0},
        // Without IUTF8 the terminal erases one byte: what is left is no number.
        WaitCase{"BackspaceOverAByte", kByteErase, "5あ" + kBackspace + "\r", {{"5??\r\n", 0}}, 1},
        WaitCase{"CtrlU", nullptr, "99" + kCtrlU + "5\r1\r", kFiveThenOne, 0},
        // The first Ctrl+W takes the word, the second the blanks and the word before them.
        WaitCase{"CtrlW", nullptr, "2 ab" + kCtrlW + kCtrlW + "5\r1\r", kFiveThenOne, 0},
        // Ctrl+V makes the Backspace after it a character of the line.
        WaitCase{"CtrlV", nullptr, "5" + kCtrlV + kBackspace + "\r", {{"5?\r\n", 0}}, 1},
        // Mid-line Ctrl+D ends the line as it is: the Ctrl+W after it has nothing to erase.
        WaitCase{"CtrlDMidLine", nullptr, "5" + kCtrlD + kCtrlW + "\r1\r", kFiveThenOne, 0},
        // At a line start it ends the input; the keys after it are dropped.
        WaitCase{"CtrlDAtTheStart", nullptr, kCtrlD + "5\r", {{"\r\n", 0}}, 0},
        WaitCase{
            "CtrlDAfterALine", nullptr, "5\r" + kCtrlD + "6\r", {{"5\r\n", 5}, {"\r\n", 0}}, 0},
        WaitCase{"CtrlDAfterErasing", nullptr, "7" + kBackspace + kCtrlD, {{"\r\n", 0}}, 0},
        // The terminal has mapped Ctrl+J to CR and Enter to LF already; the program maps
        // nothing again.
        WaitCase{"InlcrWithIcrnl", kSwappedLineEnds, "5\n\r1\r", kFiveThenOne, 0}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// Input from /dev/tty is input from the terminal that is asked, as it is without the
// redirection: a line partly typed ahead is kept, and stands after the first prompt.
TEST_F(KeystrokeTest, DevTtyIsTheTerminalItStandsFor) {
  for (const char* redirection : {"</dev/tty", ">/dev/tty", "</dev/tty >/dev/tty"}) {
    SCOPED_TRACE(redirection);
    Start({.environment = kUtf8Xterm, .echo = true, .typed_ahead = "5"},
          InShell(std::string("exec \"$0\" ") + redirection));
    Expect(Echoed("5") + ProbeRequest());
    Type(child_.master, ProbeAnswer(Answer::kNarrow));
    Expect(kProbeErased + kAsk + "5");
    TypeWhenRead("\r");
    Expect(Echoed("\r") + NarrowRows(5) + kAsk);
    TypeWhenRead("1\r");
    Expect(Echoed("1\r") + kRows1);
    ExpectEnd(0);
    close(child_.master);
    child_ = TerminalChild{};
  }
}

// Ctrl+Z while `bracket 16` waits for the answers stops it with the settings back; continued
// in the background, as `bg` does, it finishes without setting the terminal again (which would
// stop it by SIGTTOU).
TEST_F(KeystrokeTest, StopDuringTheWaitThenContinueInTheBackground) {
  const TerminalJob job =
      StartJobOnTerminal(WithArguments({"16"}), {.environment = kUtf8Xterm, .echo = true});
  child_.master = job.master;
  Expect(ProbeRequest());
  Type(job.master, "\x1a");
  const JobHistory history = WaitForJob(job, 10s);
  EXPECT_TRUE(history.stopped) << "not stopped";
  EXPECT_EQ(history.stop_signal, SIGTSTP);
  EXPECT_EQ(history.local_flags_when_stopped & StartingFlags(), StartingFlags())
      << "settings not back";
  EXPECT_FALSE(history.stopped_again)
      << "stopped again by " << strsignal(history.stop_again_signal);
  EXPECT_FALSE(history.ending.timed_out);
  EXPECT_EQ(history.ending.exit_code, 0);
  Expect(kProbeErased + NarrowRows(16));
}

// Ctrl+C while the program waits for the answers, which come after it, as over a slow link: the
// program takes them before the signal acts, so that none is left for the shell that reads the
// terminal next; it then ends by the signal, with the settings back.
TEST_F(KeystrokeTest, CtrlCDuringTheWaitLeavesNoAnswerForTheShell) {
  Start({.environment = kUtf8Xterm, .echo = true, .keep_slave = true});
  Expect(ProbeRequest());
  Type(child_.master, "\x03");
  ASSERT_TRUE(WaitUntilSignalPending(child_.pid, SIGINT, 10s));
  Type(child_.master, ProbeAnswer(Answer::kNarrow));
  const Ending ending = WaitForEnd(child_.pid, 10s);
  EXPECT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, SIGINT) << strsignal(ending.signal);
  EXPECT_EQ(LocalFlags() & StartingFlags(), StartingFlags());
  Type(child_.master, "\r");  // the shell's next line
  EXPECT_EQ(ReadWaitingInput(child_.slave), "\n");
}

// Signals that the program does not handle, arriving during the wait, act as they would, with
// the terminal's settings back first.
TEST_F(KeystrokeTest, SignalDuringTheWaitActsWithTheSettingsBack) {
  for (const int signal_number : {SIGUSR1, SIGALRM, SIGPROF}) {
    SCOPED_TRACE(strsignal(signal_number));
    Start({.environment = kUtf8Xterm, .echo = true});
    Expect(ProbeRequest());
    kill(child_.pid, signal_number);
    const Ending ending = WaitForEnd(child_.pid, 10s);
    EXPECT_FALSE(ending.timed_out);
    EXPECT_EQ(ending.signal, signal_number) << strsignal(ending.signal);
    EXPECT_EQ(LocalFlags() & StartingFlags(), StartingFlags());
    close(child_.master);
    child_ = TerminalChild{};
  }
}

// Input that is not the terminal stands after its prompt, each token as printable ASCII with
// "?" for every other byte, then a line end; a drawing, the report and the end start on a line
// of their own.
struct PipedCase {
  std::string name;
  std::string script;  // the shell's, with the input as "$1"
  std::string input;
  std::vector<Turn> shown;
  int exit_code;  // 1: `shown` is followed by the report
};

void PrintTo(const PipedCase& c, std::ostream* os) { *os << c.name; }

class PipedInputTest : public KeystrokeTest, public testing::WithParamInterface<PipedCase> {};

TEST_P(PipedInputTest, StandsAfterItsPrompt) {
  const PipedCase& c = GetParam();
  Start({.environment = kUtf8Dumb, .echo = true}, InShell(c.script, {c.input}));
  ExpectEnd(c.exit_code);
  const std::string shown = ReadRest(child_.master, 5s);
  EXPECT_EQ(shown, Screen(c.shown) + (c.exit_code == 1 ? ShownInvalidNumberReport(shown) : ""));
}

const std::string kPiped = "printf %s \"$1\" | exec \"$0\"";

INSTANTIATE_TEST_SUITE_P(
    Keystrokes, PipedInputTest,
    testing::Values(PipedCase{"Number", kPiped, "5\n", {{"5\r\n", 5}, {"\r\n", 0}}, 0},
                    PipedCase{"NumberAfterAWhile",
                              "(sleep 1; printf %s \"$1\") | exec \"$0\"",
                              "5\n",
                              {{"5\r\n", 5}, {"\r\n", 0}},
                              0},
                    PipedCase{"Lines", kPiped, "5\r\n1\r\n", kFiveThenOne, 0},
                    PipedCase{"BadToken", kPiped, "abc\n", {{"abc\r\n", 0}}, 1},
                    PipedCase{"NotPrintableAscii", kPiped, "x\xe3\x81\x82\n", {{"x???\r\n", 0}}, 1},
                    // The input ends inside a line: the last prompt, too, gets its line end.
                    PipedCase{"EndInsideALine", kPiped, "3", {{"3\r\n", 3}, {"\r\n", 0}}, 0}),
    [](const testing::TestParamInfo<PipedCase>& info) { return info.param.name; });

// `3`, Ctrl+D, Ctrl+D typed after the prompt: the terminal echoed the 3 but no line end, so the
// drawing starts on a new line, and so does what follows the end.
TEST_F(KeystrokeTest, TypedInputEndingInsideALine) {
  Start({.environment = kUtf8Dumb, .echo = true});
  Expect(kAsk);
  TypeWhenRead("3\x04\x04");
  ExpectEnd(0);
  EXPECT_EQ(ReadRest(child_.master, 5s), Echoed("3") + "\r\n" + NarrowRows(3) + kAsk + "\r\n");
}

// An answer that has begun before the deadline is waited for a while after each byte: one that
// goes on past the deadline, byte after byte, still counts (the terminal here shows the glyph
// two columns wide). AnswerWaitTest holds the same times on a clock of its own.
TEST_F(KeystrokeTest, AnswerGoingOnPastTheDeadlineCounts) {
  Start({.environment = kUtf8Xterm, .echo = true});
  Expect(ProbeRequest());
  const auto asked = std::chrono::steady_clock::now();
  const std::pair<std::chrono::milliseconds, std::string> pieces[] = {
      {800ms, "\x1b[3;1R\x1b[3;2R\x1b[3;4R\x1b["},
      {880ms, "3"},
      {960ms, ";"},
      {1040ms, "6"},
      {1120ms, "R\x1b[?62;22c"}};
  for (const auto& [at, piece] : pieces) {
    std::this_thread::sleep_until(asked + at);
    Type(child_.master, piece);
  }
  Expect(kProbeErased + kAsk);
  FiveThenOne(/*wide=*/true);
}

// Half an answer before the deadline and the rest after the wait, within the bound: the answer
// is still dropped, and not shown, and a 5 typed after it is read and shown as the terminal's
// echo would. The answers owed are then in, and the terminal is back in canonical mode; an
// answer-shaped sequence after them is input, here a bad token. The half comes at once: an
// answer begun is waited for past the deadline only while its bytes keep coming (the times are
// AnswerWaitTest's), so the wait still ends at the deadline.
TEST_F(KeystrokeTest, AnswerCompletedAfterTheWaitIsDropped) {
  Start({.environment = kUtf8Xterm, .echo = true});
  Expect(ProbeRequest());
  Type(child_.master, "\x1b[3;");
  Expect(kProbeErased + kAsk);
  TypeWhenRead("1R\x1b[3;2R\x1b[3;3R\x1b[3;5R\x1b[?62;22c5\r");
  Expect(Echoed("5\r") + NarrowRows(5) + kAsk);
  TypeWhenRead("\x1b[4;4R\r");
  ExpectEnd(1);
  const std::string shown = ReadRest(child_.master, 5s);
  EXPECT_EQ(shown, Echoed("\x1b[4;4R\r") + ShownInvalidNumberReport(shown));
}

// The first positions come at once, "ä" showing its width but the glyph at the right margin of
// a terminal ten columns wide, and the last position and the device attributes only after the
// wait: nothing is asked again while those answers are owed, so that they are not taken for the
// answers to a later question. They are dropped unseen when they come, and the question is asked
// again right then, at the prompt where the dialogue waits: the glyph and the wide character,
// whose widths the first bracket is drawn at. The cursor stood inside a line: the first prompt
// starts a new one.
TEST_F(KeystrokeTest, LateAnswerIsNotTakenForALaterQuestion) {
  Start({.environment = kUtf8Xterm, .echo = true}, InShell("stty cols 10 && exec \"$0\""));
  Expect(ProbeRequest());
  Type(child_.master, "\x1b[1;8R\x1b[1;9R\x1b[1;10R");
  Expect(kProbeErased + "\r\n" + kAsk);
  TypeWhenRead("\x1b[2;3R\x1b[?62;22c");
  Expect(GlyphRequest());
  Type(child_.master, GlyphAnswer(Answer::kWide));
  Expect(kProbeErased);
  FiveThenOne(/*wide=*/true);
}

// A probe that got all three answers is owed none: answer-shaped keys typed after it are the
// dialogue's input, here a bad token.
TEST_F(KeystrokeTest, AnswerShapedKeysAfterACompleteProbeAreInput) {
  Start({.environment = kUtf8Xterm, .echo = true});
  Expect(ProbeRequest());
  Type(child_.master, ProbeAnswer(Answer::kNarrow));
  Expect(kProbeErased + kAsk);
  const std::string keys = "\x1b[5;5R1\r";
  TypeWhenRead(keys);
  ExpectEnd(1);
  const std::string shown = ReadRest(child_.master, 5s);
  EXPECT_EQ(shown, Echoed(keys) + ShownInvalidNumberReport(shown));
}

// A signal that does nothing when it acts, as SIGWINCH when the window is resized, changes
// nothing during the wait: the answers that come after it measure the width. They are sent once
// the program has run on since the signal came, and so looked for it.
TEST_F(KeystrokeTest, IgnoredSignalDuringTheWaitChangesNothing) {
  Start({.environment = kUtf8Xterm, .echo = true});
  Expect(ProbeRequest());
  ASSERT_EQ(kill(child_.pid, SIGWINCH), 0);
  ASSERT_TRUE(WaitUntilRanOn(child_.pid, 10s));
  Type(child_.master, ProbeAnswer(Answer::kWide));
  Expect(kProbeErased + kAsk);
  FiveThenOne(/*wide=*/true);
}

std::string Repeated(const std::string& piece, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += piece;
  return repeated;
}

long ResidentKilobytes(int pid) { return StatusField(pid, "VmRSS"); }

// After a wait that got no answer, the three answers owed are dropped unseen when they come;
// every answer-shaped sequence after them passes as input, and none is kept: thousands of them in
// the discarded rest of lines leave the program's memory as it was, and one that begins a line
// is a bad token.
TEST_F(KeystrokeTest, OnlyTheOwedAnswersAreDropped) {
  Start({.environment = kUtf8Xterm, .echo = true});
  Expect(ProbeRequest() + kProbeErased + kAsk);
  TypeWhenRead(ProbeAnswer(Answer::kNarrow) + "2\r");
  Expect(Echoed("2\r") + NarrowRows(2) + kAsk);
  ASSERT_TRUE(WaitUntilReading(child_.pid, 10s));
  const long before = ResidentKilobytes(child_.pid);
  const std::string line = "2 " + Repeated("\x1b[9;9R", 600) + "\r";
  for (int i = 0; i < 50; ++i) {
    TypeWhenRead(line);
    Expect(Echoed(line) + NarrowRows(2) + kAsk);
  }
  ASSERT_TRUE(WaitUntilReading(child_.pid, 10s));
  const long after = ResidentKilobytes(child_.pid);
  EXPECT_LE(after - before, 128) << "kB more after 30000 sequences";
  TypeWhenRead("\x1b[9;9R\r");
  ExpectEnd(1);
  const std::string shown = ReadRest(child_.master, 5s);
  EXPECT_EQ(shown, Echoed("\x1b[9;9R\r") + ShownInvalidNumberReport(shown));
}

}  // namespace
}  // namespace e2e
