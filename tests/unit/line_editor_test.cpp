#include "terminal/line_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using terminal::EditingKeys;

// A Linux terminal's keys: Backspace (DEL), Ctrl+U, Ctrl+W, Ctrl+V and Ctrl+D; VEOL and VEOL2
// switched off.
EditingKeys LinuxKeys(bool utf8) {
  EditingKeys keys;
  keys.erase = 0x7F;
  keys.kill = 0x15;
  keys.word_erase = 0x17;
  keys.literal_next = 0x16;
  keys.end_of_file = 0x04;
  keys.utf8 = utf8;
  return keys;
}

EditingKeys WithLineEnds(int end_of_line, int end_of_line2) {
  EditingKeys keys = LinuxKeys(true);
  keys.end_of_line = end_of_line;
  keys.end_of_line2 = end_of_line2;
  return keys;
}

struct EditCase {
  std::string name;
  EditingKeys keys;
  std::string typed;
  std::string finished;
  std::string open;
  bool ended;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditorTest : public testing::TestWithParam<EditCase> {};

// The keys give what canonical mode would have given, whether they come at once or one by one.
TEST_P(LineEditorTest, EditsAsCanonicalModeWould) {
  const EditCase& c = GetParam();
  terminal::LineEditor whole(c.keys);
  whole.Take(c.typed);
  EXPECT_EQ(whole.Finished(), c.finished);
  EXPECT_EQ(whole.Open(), c.open);
  EXPECT_EQ(whole.Ended(), c.ended);

  terminal::LineEditor by_key(c.keys);
  for (const char key : c.typed) by_key.Take(std::string(1, key));
  EXPECT_EQ(by_key.Finished(), c.finished) << "one key at a time";
  EXPECT_EQ(by_key.Open(), c.open) << "one key at a time";
  EXPECT_EQ(by_key.Ended(), c.ended) << "one key at a time";
}

const EditingKeys kUtf8 = LinuxKeys(true);
const EditingKeys kBytes = LinuxKeys(false);
const EditingKeys kNoKeys{};  // every key switched off

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorTest,
    testing::Values(
        EditCase{"Plain", kUtf8, "5\n1\n", "5\n1\n", "", false},
        EditCase{"OpenLineKept", kUtf8, "5\n1", "5\n", "1", false},
        EditCase{"BackspaceErasesTheKeyBefore", kUtf8,
                 "5\x7f"
                 "6\n",
                 "6\n", "", false},
        EditCase{"BackspaceStopsAtTheLineStart", kUtf8,
                 "5\n\x7f\x7f"
                 "6",
                 "5\n", "6", false},
        // "1é" then Backspace: a UTF-8 character goes whole, a three-byte one too.
        EditCase{"BackspaceOverUtf8", kUtf8, "1\xC3\xA9\x7f", "", "1", false},
        EditCase{"BackspaceOverThreeBytes", kUtf8,
                 "1\xE3\x81\x82\x7f"
                 "2\n",
                 "12\n", "", false},
        EditCase{"BackspaceOverUtf8WithoutIutf8", kBytes, "1\xC3\xA9\x7f", "", "1\xC3", false},
        EditCase{"CtrlUErasesTheLine", kUtf8,
                 "12 34\x15"
                 "5\n",
                 "5\n", "", false},
        EditCase{"CtrlUKeepsFinishedLines", kUtf8, "5\n12\x15", "5\n", "", false},
        // Ctrl+W takes the blanks before the word, then the word.
        EditCase{"CtrlWErasesAWordAndItsBlanks", kUtf8, "ab cd \t \x17", "", "ab ", false},
        EditCase{"CtrlWTwice", kUtf8,
                 "ab\tcd\x17\x17"
                 "7",
                 "", "7", false},
        EditCase{"CtrlWOverBlanksOnly", kUtf8,
                 "  \x17"
                 "8",
                 "", "8", false},
        EditCase{"CtrlVBeforeBackspace", kUtf8, "5\x16\x7f", "", "5\x7f", false},
        EditCase{"CtrlVBeforeLineEnd", kUtf8, "5\x16\n6", "", "5\n6", false},
        EditCase{"CtrlVBeforeCtrlD", kUtf8,
                 "\x16\x04"
                 "9",
                 "",
                 "\x04"
                 "9",
                 false},
        EditCase{"CtrlVBeforeCtrlV", kUtf8, "\x16\x16\x7f", "", "", false},
        // Ctrl+D in a line ends it without a line end; at a line start it ends the input, and
        // what comes after it is dropped.
        EditCase{"CtrlDMidLine", kUtf8, "12\x04", "12", "", false},
        EditCase{"CtrlDMidLineThenMore", kUtf8,
                 "12\x04"
                 "3\n",
                 "123\n", "", false},
        EditCase{"CtrlDAtLineStart", kUtf8,
                 "5\n\x04"
                 "6\n7",
                 "5\n", "", true},
        EditCase{"CtrlDTwice", kUtf8,
                 "3\x04\x04"
                 "1\n",
                 "3", "", true},
        EditCase{"CtrlDAfterErasingTheLine", kUtf8,
                 "4\x7f\x04"
                 "2\n",
                 "", "", true},
        EditCase{"VeolAndVeol2EndLines", WithLineEnds('@', '#'), "1@2#3", "1@2#", "3", false},
        EditCase{"VeolOff", kUtf8, "1@2#3", "", "1@2#3", false},
        EditCase{"CrIsNoLineEnd", kUtf8, "5\r", "", "5\r", false},
        // Keys switched off are data, and no byte (0xFF either) is taken for one.
        EditCase{"KeysSwitchedOff", kNoKeys, "5\x7f\x15\x17\x16\x04\xff\n\xff",
                 "5\x7f\x15\x17\x16\x04\xff\n", "\xff", false}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The keys as typed are kept for all that has not been taken, to be given back to the terminal:
// a line taken takes its keys, erased ones too; the open line and an end of file stay until
// taken; keys after the end are kept unedited.
TEST(LineEditorKeysTest, KeysAsTypedAreKeptUntilTaken) {
  terminal::LineEditor editor(kUtf8);
  const std::string typed =
      "5\n1\x7f"
      "2\n\x04"
      "ls\x7f\n";
  editor.Take(typed);
  EXPECT_EQ(editor.Untaken(), typed);
  ASSERT_TRUE(editor.HasLine());
  EXPECT_EQ(editor.FirstLine(), "5\n");
  editor.TakeLine();
  EXPECT_EQ(editor.Untaken(),
            "1\x7f"
            "2\n\x04"
            "ls\x7f\n");
  EXPECT_EQ(editor.FirstLine(), "2\n");
  editor.TakeLine();
  EXPECT_FALSE(editor.HasLine());
  EXPECT_TRUE(editor.Ended());
  EXPECT_EQ(editor.Untaken(),
            "\x04"
            "ls\x7f\n");
  editor.TakeEnd();
  EXPECT_EQ(editor.Untaken(), "ls\x7f\n");
  editor.Clear();
  EXPECT_EQ(editor.Untaken(), "");
  EXPECT_FALSE(editor.Ended()) << "starts anew";

  terminal::LineEditor open(kUtf8);
  open.Take(
      "ab\x7f"
      "c");
  EXPECT_EQ(open.Open(), "ac");
  EXPECT_EQ(open.Untaken(),
            "ab\x7f"
            "c");
  open.TakeOpen();
  open.Take("d\n");
  EXPECT_EQ(open.Untaken(), "d\n") << "the open line taken as it stood";
}

// A line discipline's echo flags, beyond ICANON, ISIG and IEXTEN.
constexpr tcflag_t kAllEcho = ECHO | ECHOE | ECHOK | ECHOKE | ECHOCTL;

struct EchoCase {
  std::string name;
  tcflag_t local_flags;  // of ECHO, ECHOE, ECHOK, ECHOKE, ECHOCTL and ECHONL
  bool utf8;
  std::string typed;
  bool canonical = true;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

// What a Linux terminal's canonical mode made of keys: what it echoed, the lines a reader got,
// whether an end of file came, and the line still open.
struct Disciplined {
  std::string shown;
  std::string finished;
  bool ended = false;
  std::string open;
};

std::string ReadUntil(int fd, const std::string& end) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!got.ends_with(end) && std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    got.append(buffer, static_cast<size_t>(count));
  }
  return got.ends_with(end) ? got.substr(0, got.size() - end.size()) : "(no end: " + got + ")";
}

Disciplined ThroughTheTerminal(const EchoCase& c, terminal::EditingKeys& keys) {
  int master = -1;
  int slave = -1;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios settings{};
  tcgetattr(slave, &settings);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(kAllEcho | ECHONL | ECHOPRT);
  settings.c_lflag |= ICANON | ISIG | IEXTEN | c.local_flags;
  if (!c.canonical) settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  if (c.utf8) {
    settings.c_iflag |= IUTF8;
  } else {
    settings.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
  }
  tcsetattr(slave, TCSANOW, &settings);
  const auto key = [&settings](int index) {
    return settings.c_cc[index] == _POSIX_VDISABLE ? -1 : settings.c_cc[index];
  };
  keys = terminal::EditingKeys{};
  keys.erase = key(VERASE);
  keys.kill = key(VKILL);
  keys.word_erase = key(VWERASE);
  keys.literal_next = key(VLNEXT);
  keys.reprint = key(VREPRINT);
  keys.end_of_file = key(VEOF);
  keys.end_of_line = key(VEOL);
  keys.end_of_line2 = key(VEOL2);
  keys.utf8 = c.utf8;
  keys.alnum_words = true;
  keys.canonical = c.canonical;
  keys.echo = {(c.local_flags & ECHO) != 0,   (c.local_flags & ECHONL) != 0,
               (c.local_flags & ECHOE) != 0,  (c.local_flags & ECHOK) != 0,
               (c.local_flags & ECHOKE) != 0, (c.local_flags & ECHOCTL) != 0};

  Disciplined made;
  EXPECT_EQ(write(master, c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
  // A poll of the terminal's side has it take what was typed; what it echoed comes before what
  // is written there after.
  pollfd entry{slave, POLLIN, 0};
  poll(&entry, 1, 0);
  const std::string end = "(end of the echo)";
  EXPECT_EQ(write(slave, end.data(), end.size()), static_cast<ssize_t>(end.size()));
  made.shown = ReadUntil(master, end);
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (!c.canonical) tcsetattr(slave, TCSANOW, &settings);
  for (;;) {
    char buffer[4096];
    const ssize_t count = read(slave, buffer, sizeof buffer);
    if (count < 0) break;
    if (count == 0) {
      made.ended = c.canonical;
      break;
    }
    made.finished.append(buffer, static_cast<size_t>(count));
  }
  // Out of canonical mode the line still open is there to be read.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  tcsetattr(slave, TCSANOW, &settings);
  if (!made.ended && c.canonical) {
    char buffer[4096];
    const ssize_t count = read(slave, buffer, sizeof buffer);
    if (count > 0) made.open.assign(buffer, static_cast<size_t>(count));
  }
  close(master);
  close(slave);
  return made;
}

class LineEditorEchoTest : public testing::TestWithParam<EchoCase> {};

// The editor edits and shows keys as the terminal's own canonical mode does, set by the same
// flags: the kernel's line discipline, given the same keys, is the measure. Keys come at once,
// and one at a time.
TEST_P(LineEditorEchoTest, EditsAndShowsAsTheTerminalDoes) {
#ifndef __linux__
  GTEST_SKIP() << "the measure is Linux's line discipline";
#endif
  const EchoCase& c = GetParam();
  terminal::EditingKeys keys;
  const Disciplined terminal = ThroughTheTerminal(c, keys);
  terminal::LineEditor whole(keys);
  std::string shown;
  whole.Take(c.typed, &shown);
  EXPECT_EQ(shown, terminal.shown);
  EXPECT_EQ(whole.Finished(), terminal.finished);
  EXPECT_EQ(whole.Ended(), terminal.ended);
  EXPECT_EQ(whole.Open(), terminal.open);

  terminal::LineEditor by_key(keys);
  std::string shown_by_key;
  for (const char key : c.typed) by_key.Take(std::string(1, key), &shown_by_key);
  EXPECT_EQ(shown_by_key, terminal.shown) << "one key at a time";
}

const std::string kErase = "\x7f";
const std::string kKill = "\x15";
const std::string kWordErase = "\x17";

INSTANTIATE_TEST_SUITE_P(
    Flags, LineEditorEchoTest,
    testing::Values(
        EchoCase{"Plain", kAllEcho, true, "5\n12"},
        EchoCase{"NoEcho", 0, true, "5" + kErase + "6\n1"},
        EchoCase{"EchoNlAlone", ECHONL, true, "5\n1"},
        EchoCase{"ControlCharacters", kAllEcho, true,
                 "a\x01\x1b\t\x80\x9f\xc3\xa4"
                 "b"},
        EchoCase{"ControlCharactersAsThemselves", kAllEcho & ~ECHOCTL, true, "a\x01\x1b\n"},
        EchoCase{"EraseAPrintable", kAllEcho, true, "ab" + kErase},
        EchoCase{"EraseAControl", kAllEcho, true, "a\x01" + kErase},
        EchoCase{"EraseAControlShownAsItself", kAllEcho & ~ECHOCTL, true, "a\x01" + kErase},
        EchoCase{"EraseWithoutEchoe", kAllEcho & ~ECHOE, true, "ab" + kErase + kErase},
        EchoCase{"EraseUtf8", kAllEcho, true, "a\xc3\xa4\xe3\x81\x82" + kErase + kErase},
        EchoCase{"EraseBytes", kAllEcho, false, "a\xc3\xa4" + kErase},
        EchoCase{"EraseAtTheLineStart", kAllEcho, true, "5\n" + kErase + kKill + kWordErase},
        EchoCase{"EraseTabs", kAllEcho, true, "a\tb" + kErase + kErase + "abc\t" + kErase},
        EchoCase{"EraseTabAfterControls", kAllEcho, true, "\x01\x01\t" + kErase},
        EchoCase{"Kill", kAllEcho, true, "ab\x01" + kKill + "c"},
        EchoCase{"KillWithoutEchoke", kAllEcho & ~ECHOKE, true, "ab" + kKill + "c"},
        EchoCase{"KillWithoutEchok", kAllEcho & ~ECHOK, true, "ab" + kKill + "c"},
        EchoCase{"KillWithoutEchoe", kAllEcho & ~ECHOE, true, "ab" + kKill + "c"},
        EchoCase{"KillWithoutEchoctl", kAllEcho & ~(ECHOCTL | ECHOKE), true, "ab" + kKill},
        EchoCase{"WordErase", kAllEcho, true, "foo-bar " + kWordErase + kWordErase + "x"},
        EchoCase{"WordEraseWithoutEchoe", kAllEcho & ~ECHOE, true, "ab cd" + kWordErase},
        EchoCase{"WordEraseUtf8", kAllEcho, true, "x \xe3\x81\x82" + kWordErase},
        EchoCase{"WordEraseBytes", kAllEcho, false, "x \xe3\x81\x82" + kWordErase},
        EchoCase{"WordEraseLatin1Signs", kAllEcho, false, "x\xd7y\xf7z" + kWordErase},
        EchoCase{"LiteralNext", kAllEcho, true, "a\x16" + kErase + "\x16z\x16\n\x16\x04"},
        EchoCase{"LiteralNextWithoutEchoctl", kAllEcho & ~ECHOCTL, true, "a\x16" + kErase},
        EchoCase{"Reprint", kAllEcho, true,
                 "a\x01"
                 "b\x12"
                 "c"},
        EchoCase{"ReprintWithoutEcho", ECHONL, true, "ab\x12\n"},
        EchoCase{"EndOfFileMidLine", kAllEcho, true,
                 "12\x04"
                 "3"},
        EchoCase{"EndOfFileAtTheStart", kAllEcho, true, "5\n\x04"},
        EchoCase{"EndOfFileAfterErasing", kAllEcho, true, "4" + kErase + "\x04"},
        // Out of canonical mode nothing is edited, and each key is there to be read. (There a
        // line end is shown as ^J when typed as one, as a line end when Enter's CR was made one:
        // the keys read tell no difference, and the editor shows a line end.)
        EchoCase{"NotCanonical", kAllEcho, true, "a\t" + kErase + "\x01\x04", false}),
    [](const testing::TestParamInfo<EchoCase>& info) { return info.param.name; });

}  // namespace
