// Answers that come after the probe's deadline, as over a slow link (1.3 s after the question),
// and keys typed while the program waits for them: nothing of the answers shows on the screen or
// is left for the next reader, the keys reach the dialogue or go back to the terminal for the
// next reader, and the settings are back at the end. Each run is on a pseudo-terminal set up by
// the test, the program's controlling terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

// How late the answers come after the question: later than the deadline, within the bound.
constexpr std::chrono::milliseconds kLate{1300};

// Whether this system lets the program give keys back to its controlling terminal (TIOCSTI):
// Linux refuses it where dev.tty.legacy_tiocsti is 0, but to a process with CAP_SYS_ADMIN (bit
// 21 of its effective set), which the program has when the tests have it. Read here apart from
// the program's own reading, so that a fault there fails these tests instead of skipping them.
bool MayAdministerTerminals() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "CapEff:") {
      unsigned long long effective = 0;
      status >> std::hex >> effective;
      return ((effective >> 21) & 1) != 0;
    }
  }
  return false;
}

bool GivingBackSwitchedOff() {
  std::ifstream setting("/proc/sys/dev/tty/legacy_tiocsti");
  int allowed = 1;
  return setting >> allowed && allowed == 0;
}

bool GivingBackAllowed() { return MayAdministerTerminals() || !GivingBackSwitchedOff(); }

#define SKIP_UNLESS_KEYS_GO_BACK()                                                        \
  if (!GivingBackAllowed()) {                                                             \
    GTEST_SKIP() << "dev.tty.legacy_tiocsti is 0 and the tests lack CAP_SYS_ADMIN: keys " \
                    "cannot go back to the terminal here";                                \
  }

// Local flags the test's terminals start with, which the program must leave so.
constexpr tcflag_t kStartingFlags = ICANON | ISIG | ECHO;

class LateAnswerTest : public TerminalFixture {
 protected:
  // Starts the command on an echoing terminal whose own side the test keeps, and waits for the
  // question.
  void Start(const std::vector<std::string>& command = TestPlatform().command) {
    child_ = StartOnTerminal(
        command, TerminalSetup{.environment = kUtf8Xterm, .echo = true, .keep_slave = true});
    Expect(ProbeRequest());
    asked_ = Clock::now();
  }
  // The terminal's answers, `kLate` after the question.
  void AnswerLate(Answer answer = Answer::kNarrow) {
    std::this_thread::sleep_until(asked_ + kLate);
    Type(child_.master, ProbeAnswer(answer));
  }
  // After the end: nothing more on the screen, the settings as they were, and what the next
  // reader of the terminal gets: whole lines, then the line still open.
  void ExpectLeft(const std::string& lines, const std::string& open = "") {
    EXPECT_EQ(ReadRest(child_.master, 2s), "") << "after the end";
    EXPECT_EQ(LocalFlags() & kStartingFlags, kStartingFlags) << "the settings not back";
    EXPECT_EQ(ReadWaitingInput(child_.slave), lines) << "left for the next reader";
    EXPECT_EQ(ReadOpenLine(child_.slave), open) << "left open for the next reader";
  }
  Clock::time_point asked_{};
};

// A dialogue goes on after the deadline; answers that come later are dropped unseen, never
// echoed, and the keys typed are shown and read as the terminal's canonical mode would have.
TEST_F(LateAnswerTest, DialogueTakesThemUnseen) {
  Start();
  Expect(kProbeErased + kAsk);
  AnswerLate();
  TypeWhenRead("5\r");
  Expect(Echoed("5\r") + NarrowRows(5) + kAsk);
  TypeWhenRead("1\r");
  Expect(Echoed("1\r") + kRows1);
  ExpectEnd(0);
  ExpectLeft("");
}

// A terminal shown UTF-8 on its locale's word may show each byte instead, as controls: the first
// prompt goes out after the first second, but a line typed is read, and drawn, only once the
// answers have told how the terminal decodes (or the bound has passed), so that nothing drawn
// before reaches a terminal that would answer some of it into the input. Keys typed meanwhile
// wait unseen behind the line, and what the dialogue does not read goes back to the terminal
// for its next reader; so does what is typed while the end waits for the answers.
TEST_F(LateAnswerTest, LineTypedBeforeTheAnswersIsReadOnceTheyHaveCome) {
  SKIP_UNLESS_KEYS_GO_BACK();
  for (const bool decodes : {true, false}) {
    SCOPED_TRACE(decodes ? "decodes UTF-8" : "shows each byte");
    Start();
    Type(child_.master, "2\r1\r");
    Expect(kProbeErased + kAsk);
    Type(child_.master, "pwd\rcd");
    std::this_thread::sleep_until(asked_ + kLate);
    Type(child_.master, decodes ? ProbeAnswer(Answer::kNarrow) : EightBitAnswer());
    const std::string drawn =
        "2\r\n" +
        (decodes ? NarrowRows(2) + kAsk : InLineArt(kRows2) + QuestionMarks(Cp932(kAsk))) +
        "1\r\n" + kRows1;
    const std::string shown = ReadTerminalUntil(child_.master, drawn, 10s);
    EXPECT_EQ(shown, drawn);
    if (!decodes) {
      EXPECT_FALSE(HasHighByte(shown));
    }
    ExpectEnd(0);
    ExpectLeft("pwd\n", "cd");
    close(child_.master);
    close(child_.slave);
    child_ = TerminalChild{};
  }
}

// A dialogue that ends before the answers come waits for them before it ends, so that they are
// left for nobody; keys typed meanwhile go back to the terminal for its next reader. Where the
// terminal is shown UTF-8 on its locale's word, the dialogue reads its line only once they
// have come (above); a locale that names no set shows it ASCII until then, and reads at once.
TEST_F(LateAnswerTest, DialogueEndingFirstWaitsForThem) {
  SKIP_UNLESS_KEYS_GO_BACK();
  child_ = StartOnTerminal(
      TestPlatform().command,
      TerminalSetup{.environment = {"LANG=C", "TERM=xterm"}, .echo = true, .keep_slave = true});
  Expect(SetRequest());
  asked_ = Clock::now();
  Type(child_.master, "1\r");
  Expect(kProbeErased + QuestionMarks(Cp932(kAsk)) + "1\r\n" + kRows1);
  Type(child_.master, "pwd\rcd");
  std::this_thread::sleep_until(asked_ + kLate);
  Type(child_.master, SetAnswer(1));
  ExpectEnd(0);
  ExpectLeft("pwd\n", "cd");
}

// `bracket 3` waits for answers that come late, and draws at the width they measure: nothing is
// left for the shell. A terminal that never answers costs it the bound.
TEST_F(LateAnswerTest, NumbersRunWaitsForThem) {
  Start(WithArguments({"3"}));
  AnswerLate(Answer::kWide);
  Expect(kProbeErased + WideRows(3));
  ExpectEnd(0);
  ExpectLeft("");
  close(child_.master);
  close(child_.slave);

  Start(WithArguments({"3"}));
  Expect(kProbeErased + NarrowRows(3));
  EXPECT_GE(Clock::now() - asked_, 2900ms) << "not waited for up to the bound";
  ExpectEnd(0);
  ExpectLeft("");
}

// Keys typed during the wait of `bracket 3` go back to the terminal before its echo is back on:
// the next reader gets them as typed, edited as canonical mode edits them, the line still open
// too, and the screen shows none of them. Whether the answers come at once or late.
TEST_F(LateAnswerTest, KeysTypedDuringANumbersRunGoBack) {
  SKIP_UNLESS_KEYS_GO_BACK();
  struct Case {
    std::string typed;
    std::string lines;
    std::string open;
  };
  const Case cases[] = {{"ls\r", "ls\n", ""}, {"ls -x\x7f\x7f\rpw", "ls \n", "pw"}};
  for (const bool late : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((late ? "late: " : "at once: ") + Echoed(c.typed));
      Start(WithArguments({"3"}));
      Type(child_.master, c.typed);
      if (late) {
        AnswerLate();
      } else {
        Type(child_.master, ProbeAnswer(Answer::kNarrow));
      }
      Expect(kProbeErased + NarrowRows(3));
      ExpectEnd(0);
      ExpectLeft(c.lines, c.open);
      close(child_.master);
      close(child_.slave);
      child_ = TerminalChild{};
    }
  }
}

// A dialogue reading a pipe asks the terminal through /dev/tty: it reads the pipe as it comes
// while answers are owed, and the keys typed on the terminal meanwhile are not its input: they
// go back to the terminal.
TEST_F(LateAnswerTest, KeysTypedDuringAPipedDialogueGoBack) {
  SKIP_UNLESS_KEYS_GO_BACK();
  Start(InShell("printf '3\\n1\\n' | exec \"$0\""));
  Type(child_.master, "ls\r");
  Expect(kProbeErased + kAsk);
  AnswerLate();
  Expect("3\r\n" + NarrowRows(3) + kAsk + "1\r\n" + kRows1);
  ExpectEnd(0);
  ExpectLeft("ls\n");
}

// `5`, `1` and `echo LEFT:` typed without pauses reach the dialogue during the wait: it ends at
// `1`, and `echo LEFT:` goes back to the terminal for the shell, never shown by the program.
TEST_F(LateAnswerTest, DialogueTypedAheadLeavesTheRestForTheShell) {
  SKIP_UNLESS_KEYS_GO_BACK();
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "late" : "at once");
    Start();
    Type(child_.master, "5\r1\recho LEFT:\r");
    const std::string drawn = "5\r\n" + NarrowRows(5) + kAsk + "1\r\n" + kRows1;
    if (late) {
      // The dialogue reads the lines once the answers have come.
      Expect(kProbeErased + kAsk);
      AnswerLate();
      Expect(drawn);
    } else {
      Type(child_.master, ProbeAnswer(Answer::kNarrow));
      Expect(kProbeErased + kAsk + drawn);
    }
    ExpectEnd(0);
    ExpectLeft("echo LEFT:\n");
    close(child_.master);
    close(child_.slave);
    child_ = TerminalChild{};
  }
}

// Where the terminal is not asked (TERM=dumb, or a width given), what the dialogue took from it
// past its last line goes back all the same: a paste that came while the shell had the terminal
// raw is one read once canonical mode is back, and `echo LEFT:` in it is the shell's.
TEST_F(LateAnswerTest, UnreadKeysGoBackWhereTheTerminalIsNotAsked) {
  SKIP_UNLESS_KEYS_GO_BACK();
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {{"TERM=dumb", {"LANG=C.UTF-8", "TERM=dumb"}, {}},
                        {"a width given", kUtf8Xterm, {"--ambiguous-width=narrow"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    child_ = StartOnTerminal(
        WithArguments(c.arguments),
        TerminalSetup{
            .environment = c.environment,
            .echo = true,
            .settings =
                [](termios& settings) {
                  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
                },
            .typed_ahead = "1\necho LEFT:\n",
            .settings_at_start = [](termios& settings) { settings.c_lflag |= ICANON | ECHO; },
            .keep_slave = true});
    Expect(kAsk + "1\r\n" + kRows1);
    ExpectEnd(0);
    ExpectLeft("echo LEFT:\n");
    close(child_.master);
    close(child_.slave);
    child_ = TerminalChild{};
  }
}

// A line partly typed when the last answer comes stays editable: it goes back to the terminal,
// whose canonical mode then erases the character the program had shown.
TEST_F(LateAnswerTest, LinePartlyTypedWhenTheAnswersComeStaysEditable) {
  SKIP_UNLESS_KEYS_GO_BACK();
  Start();
  Expect(kProbeErased + kAsk);
  TypeWhenRead("1");
  Expect("1");
  AnswerLate();
  TypeWhenRead(
      "\x7f"
      "2\r");
  Expect("\b \b" + Echoed("2\r") + NarrowRows(2) + kAsk);
  TypeWhenRead("1\r");
  Expect(Echoed("1\r") + kRows1);
  ExpectEnd(0);
  ExpectLeft("");
}

// Ctrl+D at the start of a line while answers are owed ends the dialogue, once they have told
// how the terminal decodes; the keys typed after it go back to the terminal.
TEST_F(LateAnswerTest, CtrlDWhileOwedEndsTheDialogue) {
  SKIP_UNLESS_KEYS_GO_BACK();
  Start();
  Expect(kProbeErased + kAsk);
  TypeWhenRead(
      "\x04"
      "ls\r");
  AnswerLate();
  Expect("\r\n");
  ExpectEnd(0);
  ExpectLeft("ls\n");
}

// Ctrl+C while answers are owed acts once they have come, with the settings back: none of them
// is left for the shell.
TEST_F(LateAnswerTest, CtrlCWhileOwedLeavesNoAnswerForTheShell) {
  Start();
  Expect(kProbeErased + kAsk);
  TypeWhenRead("\x03");
  ASSERT_TRUE(WaitUntilSignalPending(child_.pid, SIGINT, 10s));
  AnswerLate();
  const Ending ending = WaitForEnd(child_.pid, 10s);
  EXPECT_FALSE(ending.timed_out);
  EXPECT_EQ(ending.signal, SIGINT) << strsignal(ending.signal);
  ExpectLeft("");
}

// Ctrl+C during a drawing that goes on and on, while answers are owed: the signal acts at the
// next write, once the bound has passed, with the settings back.
TEST_F(LateAnswerTest, CtrlCDuringALongDrawingWhileOwed) {
  Start();
  Expect(kProbeErased + kAsk);
  TypeWhenRead("2147483647\r");
  ASSERT_TRUE(WaitUntilWriting(child_.pid, 10s)) << "not drawing";
  Type(child_.master, "\x03");
  Ending ending;
  ending.timed_out = true;
  const auto deadline = Clock::now() + 20s;
  while (Clock::now() < deadline) {
    ReadRest(child_.master, 10ms);  // what it draws meanwhile
    int status = 0;
    if (waitpid(child_.pid, &status, WNOHANG) == child_.pid) {
      ending.timed_out = false;
      ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      break;
    }
  }
  std::string seen;
  if (ending.timed_out) {
    for (const char* file : {"status", "syscall", "wchan"}) {
      std::ifstream in("/proc/" + std::to_string(child_.pid) + "/" + file);
      seen += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    kill(child_.pid, SIGKILL);
  }
  EXPECT_FALSE(ending.timed_out) << "Ctrl+C never acted\n" << seen;
  EXPECT_EQ(ending.signal, SIGINT) << strsignal(ending.signal);
  EXPECT_EQ(LocalFlags() & kStartingFlags, kStartingFlags) << "the settings not back";
}

// Ctrl+Z while answers are owed stops the dialogue once they have come, with the settings back;
// continued in the background it stops again at its next read of the terminal, as any program
// that reads a terminal from the background does.
TEST_F(LateAnswerTest, CtrlZWhileOwedStopsWithTheSettingsBack) {
  const TerminalJob job =
      StartJobOnTerminal(TestPlatform().command, {.environment = kUtf8Xterm, .echo = true});
  child_.master = job.master;
  Expect(ProbeRequest());
  asked_ = Clock::now();
  Expect(kProbeErased + kAsk);
  ASSERT_TRUE(WaitUntilReading(job.job, 10s));
  Type(job.master, "\x1a");
  ASSERT_TRUE(WaitUntilSignalPending(job.job, SIGTSTP, 10s));
  AnswerLate();
  const JobHistory history = WaitForJob(job, 20s);
  EXPECT_TRUE(history.stopped) << "not stopped";
  EXPECT_EQ(history.stop_signal, SIGTSTP);
  EXPECT_EQ(history.local_flags_when_stopped & kStartingFlags, kStartingFlags)
      << "settings not back";
  EXPECT_TRUE(history.stopped_again);
  EXPECT_EQ(history.stop_again_signal, SIGTTIN);
  EXPECT_EQ(ReadRest(job.master, 2s).find("\x1b[3;1R"), std::string::npos) << "an answer shown";
}

// Where the system refuses to give keys back (dev.tty.legacy_tiocsti at 0 and no
// CAP_SYS_ADMIN), `bracket 3` does not ask the terminal at all: the keys typed meanwhile would
// be lost. It draws as on a terminal not asked.
TEST_F(LateAnswerTest, NumbersRunIsNotAskedWhereKeysCannotGoBack) {
  if (GivingBackAllowed()) {
    GTEST_SKIP() << "keys can go back to the terminal here (dev.tty.legacy_tiocsti is 1, or the "
                    "tests have CAP_SYS_ADMIN); the refusal is tested through a double";
  }
  child_ =
      StartOnTerminal(WithArguments({"3"}),
                      TerminalSetup{.environment = kUtf8Xterm, .echo = true, .keep_slave = true});
  Expect(NarrowRows(3));
  ExpectEnd(0);
  ExpectLeft("");
}

}  // namespace
}  // namespace e2e
