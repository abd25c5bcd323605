#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
