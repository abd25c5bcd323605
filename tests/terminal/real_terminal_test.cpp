// The program in real terminals, tmux and xterm, run from an interactive bash as a person runs
// it: typed key by key and pasted, in a UTF-8 and in the C locale, over a link as fast as the
// machine and over a slow one. Each test reads the screen back and compares it, row by row, with
// what the terminal must show, and then checks the shell's next prompt: a marker command typed
// there shows exactly as typed and runs alone, so that nothing the program asked the terminal is
// left on the screen or for the shell.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "background_process.h"
#include "bracket_rows.h"
#include "expected_rows.h"
#include "process.h"
#include "terminal_session.h"
#include "test_tools.h"
#include "tmux_session.h"
#include "xterm_session.h"

namespace terminal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait for the screen: generous, for a busy machine; a screen that never comes fails the
// test with what it showed instead.
constexpr auto kDeadline = 30s;

// The shell's prompt, as the screen shows it (its last blank is the end of the row until
// something is typed), and the marker command with what it writes.
const std::string kPrompt = "PROMPT> ";
const std::string kShownPrompt = "PROMPT>";
const std::string kMarker = "echo MARK-$((6*7))";
const std::string kMarkerOutput = "MARK-42";

enum class Terminal { kTmux, kXterm };

// How the terminal reaches the shell: directly, or through delay_link holding each of the
// terminal's answers 1.3 s (keys pass at once), or delaying every byte 0.65 s each way, so that
// there too an answer comes 1.3 s after its question, well within the wait for a late answer.
enum class Link { kDirect, kSlowAnswers, kSlowLink };

struct Scene {
  Terminal terminal = Terminal::kTmux;
  // The locale xterm is started in (LC_ALL); tmux always decodes UTF-8.
  std::string terminal_locale = "C.UTF-8";
  // The shell's locale setting, which the program gets.
  std::string shell_locale = "LANG=C.UTF-8";
  Link link = Link::kDirect;
};

bool DecodesUtf8(const Scene& scene) {
  return scene.terminal == Terminal::kTmux || scene.terminal_locale == "C.UTF-8";
}
bool LocaleNamesUtf8(const Scene& scene) { return scene.shell_locale.ends_with("UTF-8"); }

// The terminal and its locale, then the shell's where it differs, then the link.
std::string Describe(const Scene& scene) {
  const bool tmux = scene.terminal == Terminal::kTmux;
  std::string name = tmux ? "Tmux" : "Xterm";
  const bool terminal_utf8 = tmux ? LocaleNamesUtf8(scene) : DecodesUtf8(scene);
  name += terminal_utf8 ? "Utf8" : "C";
  if (terminal_utf8 != LocaleNamesUtf8(scene))
    name += LocaleNamesUtf8(scene) ? "ShellUtf8" : "ShellC";
  if (scene.link == Link::kSlowAnswers) name += "SlowAnswers";
  if (scene.link == Link::kSlowLink) name += "SlowLink";
  return name;
}

void PrintTo(const Scene& scene, std::ostream* os) { *os << Describe(scene); }

// What the program draws with, as the rules for what a terminal is shown give it: glyphs where
// the locale names UTF-8 and the terminal, when asked, answers that "ä" took one column (a UTF-8
// locale is trusted until the answers have come); where the locale names no set, glyphs only
// once the terminal has answered that it decodes UTF-8. Anything else gets ASCII line art and
// "?". The dialogue's first prompt goes out a second after the question at the latest, before
// answers held 1.3 s; what it writes after they have come takes them. A run with numbers waits
// for them up to 3 s before it draws.
enum class Shown { kGlyphs, kLineArt };

Shown ShownBy(const Scene& scene, bool asked, bool answers_come) {
  if (LocaleNamesUtf8(scene)) {
    return DecodesUtf8(scene) || !asked || !answers_come ? Shown::kGlyphs : Shown::kLineArt;
  }
  return DecodesUtf8(scene) && asked && answers_come ? Shown::kGlyphs : Shown::kLineArt;
}

// The rows of readable text, without their line ends.
std::vector<std::string> Lines(std::string text) {
  std::erase(text, '\r');
  return RowsOf(text);
}

// The program's prompt as the screen shows it before the answer, its last blank dropped: the
// Japanese as it is, or each of its characters (two columns each) as "??".
std::string ShownAsk(Shown shown) {
  const std::string ask = Lines(testing_support::kAsk).back();
  if (shown == Shown::kGlyphs) return ask;
  std::string ascii;
  for (size_t i = 0; i < ask.size(); ++i) {
    const auto byte = static_cast<unsigned char>(ask[i]);
    if (byte < 0x80) {
      ascii += ask[i];
    } else if (byte >= 0xC0) {
      ascii += "??";  // a character's lead byte; its continuation bytes add nothing
    }
  }
  return ascii;
}

// The bracket for 1..n as the terminal shows it: one column a glyph with its fill (tmux and
// xterm give box drawing one column), or line art.
std::vector<std::string> ShownRows(int n, Shown shown) {
  const std::string rows = testing_support::BracketRows(n, 10);
  return Lines(shown == Shown::kGlyphs ? testing_support::ShownNarrow(rows)
                                       : testing_support::InLineArt(rows));
}

void Append(std::vector<std::string>* screen, const std::vector<std::string>& rows) {
  screen->insert(screen->end(), rows.begin(), rows.end());
}

// The marker typed at the shell's next prompt, run once, and the prompt after it.
void AppendMarker(Screen* screen) {
  Append(screen, {kPrompt + kMarker, kMarkerOutput, kShownPrompt});
}

size_t RowsStartingWith(const Screen& screen, const std::string& start) {
  return static_cast<size_t>(
      std::count_if(screen.begin(), screen.end(),
                    [&](const std::string& row) { return row.starts_with(start); }));
}

// How many prompts of the shell the screen shows, wherever in their rows (left-over bytes may
// stand before one).
size_t Prompts(const Screen& screen) {
  return static_cast<size_t>(std::count_if(
      screen.begin(), screen.end(),
      [](const std::string& row) { return row.find(kShownPrompt) != std::string::npos; }));
}

// The shell prompts again after the command on the first row.
bool ShellIsBack(const Screen& screen) { return Prompts(screen) >= 2; }

// A folder of the test's own, removed with everything in it at the end.
class Folder {
 public:
  Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/bracket-terminal-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Whether this system lets a program give keys back to its terminal's input (TIOCSTI), tried
// on a terminal of its own in a child.
bool TerminalTakesKeysBack() {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    int master = -1;
    int slave = -1;
    if (setsid() < 0 || openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) _exit(1);
    if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(1);
    const char key = 'x';
    _exit(ioctl(slave, TIOCSTI, &key) == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class RealTerminalTest : public testing::Test {
 protected:
  // Starts an interactive bash in the terminal, through the slow link where the scene has one,
  // and waits for its first prompt. Skips the test where the terminal is missing.
  void StartShell(const Scene& scene) {
    scene_ = scene;
    const bool tmux = scene.terminal == Terminal::kTmux;
    for (const char* tool : tmux ? std::vector<const char*>{"tmux"}
                                 : std::vector<const char*>{"Xvfb", "xterm", "xdotool", "xsel"}) {
      if (!OnPath(tool)) {
        GTEST_SKIP() << "no " << tool << " here: this check runs "
                     << (tmux ? "in tmux (Debian package tmux)"
                              : "in xterm under Xvfb (Debian packages xvfb, xfonts-base, xterm, "
                                "xdotool and xsel)");
      }
    }
    ASSERT_FALSE(Tools().program.empty()) << "--program=PATH names the program";
    const std::string folder = folder_.Path();
    // No bracketed paste: a paste at bash's prompt comes as typed keys, so that the lines after
    // the command are typed ahead for the program, as in a terminal that does not mark pastes.
    std::ofstream(folder + "/inputrc") << "set enable-bracketed-paste off\n";
    std::vector<std::string> command;
    if (scene.link != Link::kDirect) {
      ASSERT_FALSE(Tools().delay_link.empty()) << "--delay-link=PATH names the slow link";
      const bool answers = scene.link == Link::kSlowAnswers;
      command = {Tools().delay_link, answers ? "--delay=1.3" : "--delay=0.65",
                 answers ? "--hold=answers" : "--hold=link", "--log=" + LinkLog(), "--"};
    }
    const std::string program_folder =
        std::filesystem::absolute(Tools().program).parent_path().string();
    const std::vector<std::string> shell = {"env",
                                            "-i",
                                            "PATH=" + program_folder + ":/usr/bin:/bin",
                                            "HOME=" + folder,
                                            "INPUTRC=" + folder + "/inputrc",
                                            "HISTFILE=",
                                            "PS1=" + kPrompt,
                                            std::string("TERM=") + (tmux ? "screen" : "xterm"),
                                            scene.shell_locale,
                                            "bash",
                                            "--norc",
                                            "--noprofile",
                                            "-i"};
    command.insert(command.end(), shell.begin(), shell.end());
    if (tmux) {
      session_ = std::make_unique<TmuxSession>(folder, command);
    } else {
      session_ = std::make_unique<XtermSession>(folder, scene.terminal_locale, command);
    }
    const Screen first = Wait([](const Screen& screen) { return screen == Screen{kShownPrompt}; },
                              "bash's first prompt");
    ASSERT_EQ(first, Screen{kShownPrompt}) << "bash's first prompt";
  }

  // Waits for `done`; past the deadline the test fails with what the screen showed and, over a
  // slow link, what the link logged, so that a late or missing screen tells its story.
  Screen Wait(const std::function<bool(const Screen&)>& done, const std::string& what) {
    const Screen screen = WaitForScreen(*session_, done, kDeadline);
    if (!done(screen)) {
      ADD_FAILURE() << "the screen did not show " << what << "; it showed:\n"
                    << ShowScreen(screen) << LinkStory();
    }
    return screen;
  }

  // The slow link's log, for a failure's message.
  std::string LinkStory() const {
    if (scene_.link == Link::kDirect) return "";
    const LinkCounts counts = LinkEvents();
    return "the link logged: asked " + std::to_string(counts.asked) + ", held " +
           std::to_string(counts.held) + ", passed " + std::to_string(counts.passed);
  }

  std::string LinkLog() const { return folder_.Path() + "/link.log"; }

  // How often the slow link has seen each of its events, read at one time.
  struct LinkCounts {
    int asked = 0;
    int held = 0;
    int passed = 0;
  };
  LinkCounts LinkEvents() const {
    std::ifstream log(LinkLog());
    LinkCounts counts;
    for (std::string line; std::getline(log, line);) {
      counts.asked += line == "asked" ? 1 : 0;
      counts.held += line == "held" ? 1 : 0;
      counts.passed += line == "passed" ? 1 : 0;
    }
    return counts;
  }

  // Over a slow link: waits until the program has asked the terminal something.
  void WaitUntilAsked() {
    const Clock::time_point deadline = Clock::now() + kDeadline;
    while (LinkEvents().asked == 0 && Clock::now() < deadline) usleep(5000);
    ASSERT_GT(LinkEvents().asked, 0) << "the program asked the terminal nothing";
  }

  // Over a slow link: waits until every question the program asked has had its answer, and
  // every answer has passed to the shell's side, so that whatever of them is left over is
  // there before the marker.
  void WaitForEveryAnswer() {
    if (scene_.link == Link::kDirect) return;
    const Clock::time_point deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline) {
      const LinkCounts counts = LinkEvents();
      if (counts.held >= counts.asked && counts.passed == counts.held) return;
      usleep(20000);
    }
    ADD_FAILURE() << "the terminal's answers did not all pass: " << LinkStory()
                  << "; the screen showed:\n"
                  << ShowScreen(session_->Read());
  }

  // Types the marker at the shell's prompt and waits until it has run and bash prompts again.
  Screen TypeMarker() {
    WaitForEveryAnswer();
    const size_t prompts = Prompts(session_->Read());
    session_->Type(kMarker + "\r");
    return Wait([&](const Screen& screen) { return Prompts(screen) > prompts; },
                "the marker run and the prompt after it");
  }

  Folder folder_;
  Scene scene_;
  std::unique_ptr<TerminalSession> session_;
};

// How the dialogue's numbers reach it.
enum class Input {
  kTyped,               // key by key, each after the screen shows its prompt
  kPastedAtPrompt,      // "5" and "1" as one paste once the first prompt shows
  kPastedWithCommand,   // the command, "5" and "1" as one paste at bash's prompt
  kTypedDuringTheWait,  // "5" and "1" key by key once the program has asked, before its prompt
};

struct DialogueCase {
  Scene scene;
  Input input = Input::kTyped;
};

const char* InputName(Input input) {
  return input == Input::kTyped                ? "Typed"
         : input == Input::kPastedAtPrompt     ? "PastedAtPrompt"
         : input == Input::kTypedDuringTheWait ? "TypedDuringTheWait"
                                               : "PastedWithCommand";
}

void PrintTo(const DialogueCase& c, std::ostream* os) {
  *os << Describe(c.scene) << InputName(c.input);
}

std::string CaseName(const testing::TestParamInfo<DialogueCase>& info) {
  return Describe(info.param.scene) + InputName(info.param.input);
}

class DialogueTest : public RealTerminalTest, public testing::WithParamInterface<DialogueCase> {};

// The dialogue 5, then 1: its prompts, the bracket for 5, the bracket for 1, and a clean prompt.
TEST_P(DialogueTest, ShowsTheDialogueAndLeavesTheShellClean) {
  const DialogueCase& c = GetParam();
  StartShell(c.scene);
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string ask_start = "n [1 ";
  if (c.input == Input::kPastedWithCommand) {
    session_->Paste("bracket\n5\n1\n");
  } else if (c.input == Input::kTypedDuringTheWait) {
    session_->Type("bracket\r");
    WaitUntilAsked();
    if (HasFatalFailure()) return;
    // The answers are held 1.3 s from the question: the keys come well within the wait, read
    // by the dialogue as the prompts show, and drawn once the answers have come.
    session_->Type("5\r1\r");
  } else {
    session_->Type("bracket\r");
    Wait(
        [&](const Screen& screen) {
          return RowsStartingWith(screen, ask_start) >= 1 || ShellIsBack(screen);
        },
        "the dialogue's first prompt");
    // Over a slow link the first prompt shows before the answers have come; they come before
    // the first key.
    WaitForEveryAnswer();
    if (c.input == Input::kPastedAtPrompt) {
      session_->Paste("5\n1\n");
    } else {
      session_->Type("5\r");
      Wait(
          [&](const Screen& screen) {
            return RowsStartingWith(screen, ask_start) >= 2 || ShellIsBack(screen);
          },
          "the dialogue's second prompt");
      session_->Type("1\r");
    }
  }
  Wait(ShellIsBack, "the shell's prompt after the dialogue");
  const Screen shown = TypeMarker();

  // Lines typed ahead are read before the terminal is asked anything, and the program ends
  // before it waits for a key: it never asks.
  const bool asked = c.input != Input::kPastedWithCommand;
  const Shown first = ShownBy(c.scene, asked, c.scene.link == Link::kDirect);
  const Shown rendering = ShownBy(c.scene, asked, /*answers_come=*/true);
  Screen expected = {kPrompt + "bracket", "", ShownAsk(first) + " 5"};
  // The terminal echoes a pasted block at once, before the program draws: the "1" stands on
  // the row after the first answer, and again, written by the program, after its prompt.
  if (c.input == Input::kPastedAtPrompt) expected.push_back("1");
  Append(&expected, ShownRows(5, rendering));
  Append(&expected, {"", ShownAsk(rendering) + " 1"});
  Append(&expected, ShownRows(1, rendering));
  AppendMarker(&expected);
  if (first == Shown::kGlyphs && !DecodesUtf8(c.scene)) {
    // The first prompt went out in UTF-8 before the answers told that the terminal shows each
    // byte: some of its bytes are controls there (0x85 a new line), and what that row shows is
    // the terminal's. All from the first bracket on is compared.
    const std::string first_row = ShownRows(5, rendering).front();
    const auto drawn = std::find(shown.begin(), shown.end(), first_row);
    ASSERT_NE(drawn, shown.end()) << "no bracket drawn in line art:\n" << ShowScreen(shown);
    EXPECT_EQ(shown.front(), expected.front());
    EXPECT_TRUE(drawn[-1].ends_with("] ? 5")) << ShowScreen(shown);
    expected.erase(expected.begin(), expected.begin() + 3);
    EXPECT_EQ(ShowScreen(Screen(drawn, shown.end())), ShowScreen(expected));
    return;
  }
  EXPECT_EQ(ShowScreen(shown), ShowScreen(expected));
}

std::vector<DialogueCase> DialogueCases() {
  std::vector<DialogueCase> cases;
  for (const Terminal terminal : {Terminal::kTmux, Terminal::kXterm}) {
    for (const std::string locale : {"C.UTF-8", "C"}) {
      const Scene scene{terminal, locale, locale == "C" ? "LC_ALL=C" : "LANG=C.UTF-8"};
      for (const Input input : {Input::kTyped, Input::kPastedAtPrompt, Input::kPastedWithCommand}) {
        cases.push_back({scene, input});
      }
    }
  }
  // An xterm started in the C locale takes each byte for a character and 0x80 to 0x9F for
  // controls, while the shell's locale says UTF-8.
  cases.push_back({{Terminal::kXterm, "C", "LANG=C.UTF-8"}, Input::kTyped});
  // A terminal slow to answer, and a slow link.
  for (const Link link : {Link::kSlowAnswers, Link::kSlowLink}) {
    for (const std::string locale : {"LANG=C.UTF-8", "LC_ALL=C"}) {
      cases.push_back({{Terminal::kTmux, "C.UTF-8", locale, link}, Input::kTyped});
    }
  }
  cases.push_back(
      {{Terminal::kXterm, "C.UTF-8", "LANG=C.UTF-8", Link::kSlowAnswers}, Input::kTyped});
  // The answers of an xterm started in the C locale come after the first prompt: what follows
  // it is line art, also where the numbers were typed before it.
  for (const Input input : {Input::kTyped, Input::kTypedDuringTheWait}) {
    cases.push_back({{Terminal::kXterm, "C", "LANG=C.UTF-8", Link::kSlowAnswers}, input});
  }
  cases.push_back({{Terminal::kTmux, "C.UTF-8", "LANG=C.UTF-8", Link::kSlowAnswers},
                   Input::kTypedDuringTheWait});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Terminals, DialogueTest, testing::ValuesIn(DialogueCases()), CaseName);

class NumbersTest : public RealTerminalTest, public testing::WithParamInterface<Scene> {};

std::string SceneName(const testing::TestParamInfo<Scene>& info) { return Describe(info.param); }

// `bracket 3`: the bracket, and the shell's next prompt clean.
TEST_P(NumbersTest, DrawsTheBracketAndLeavesTheShellClean) {
  StartShell(GetParam());
  if (IsSkipped() || HasFatalFailure()) return;
  session_->Type("bracket 3\r");
  Wait(ShellIsBack, "the shell's prompt after the bracket");
  const Screen shown = TypeMarker();
  Screen expected = {kPrompt + "bracket 3"};
  Append(&expected, ShownRows(3, ShownBy(GetParam(), true, /*answers_come=*/true)));
  AppendMarker(&expected);
  EXPECT_EQ(ShowScreen(shown), ShowScreen(expected));
}

std::vector<Scene> NumbersCases() {
  std::vector<Scene> cases;
  for (const Terminal terminal : {Terminal::kTmux, Terminal::kXterm}) {
    for (const std::string locale : {"C.UTF-8", "C"}) {
      cases.push_back({terminal, locale, locale == "C" ? "LC_ALL=C" : "LANG=C.UTF-8"});
    }
  }
  cases.push_back({Terminal::kXterm, "C", "LANG=C.UTF-8"});
  for (const Link link : {Link::kSlowAnswers, Link::kSlowLink}) {
    for (const std::string locale : {"LANG=C.UTF-8", "LC_ALL=C"}) {
      cases.push_back({Terminal::kTmux, "C.UTF-8", locale, link});
    }
  }
  cases.push_back({Terminal::kXterm, "C.UTF-8", "LANG=C.UTF-8", Link::kSlowAnswers});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Terminals, NumbersTest, testing::ValuesIn(NumbersCases()), SceneName);

class TypedDuringTheWaitTest : public RealTerminalTest,
                               public testing::WithParamInterface<Scene> {};

// `bracket 3`, then the marker typed while the program waits for the terminal's answers, which
// a slow terminal holds back: the marker runs at the next prompt, as typed, once.
TEST_P(TypedDuringTheWaitTest, KeysReachTheShell) {
  if (!TerminalTakesKeysBack()) {
    GTEST_SKIP() << "this system refuses to give keys back to a terminal's input (TIOCSTI), "
                    "so the program asks nothing where keys may come during the wait";
  }
  StartShell(GetParam());
  if (IsSkipped() || HasFatalFailure()) return;
  session_->Type("bracket 3\r");
  WaitUntilAsked();
  if (HasFatalFailure()) return;
  // The answers are held 1.3 s from now: the keys come well within the wait.
  session_->Type(kMarker + "\r");
  WaitForEveryAnswer();
  const Screen shown = Wait([](const Screen& screen) { return Prompts(screen) >= 3; },
                            "the marker run and the prompt after it");
  Screen expected = {kPrompt + "bracket 3"};
  Append(&expected, ShownRows(3, ShownBy(GetParam(), true, /*answers_come=*/true)));
  AppendMarker(&expected);
  EXPECT_EQ(ShowScreen(shown), ShowScreen(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TypedDuringTheWaitTest,
    testing::Values(Scene{Terminal::kTmux, "C.UTF-8", "LANG=C.UTF-8", Link::kSlowAnswers},
                    Scene{Terminal::kTmux, "C.UTF-8", "LC_ALL=C", Link::kSlowAnswers}),
    SceneName);

}  // namespace
}  // namespace terminal_test
