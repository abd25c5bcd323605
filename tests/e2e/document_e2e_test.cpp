// The README and the manual page show what the program draws: each example of line art there is
// the program's own output for the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

// The lines of a text, each without its line end and the spaces that end it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The lines of `document` after the line `first` up to the line `last`, both left out.
std::vector<std::string> Block(const std::string& document, const std::string& first,
                               const std::string& last) {
  std::vector<std::string> block;
  bool inside = false;
  for (const std::string& line : Lines(document)) {
    if (inside && line == last) return block;
    if (inside) block.push_back(line);
    if (line == first) inside = true;
  }
  ADD_FAILURE() << "no block from " << first << " to " << last;
  return {};
}

// A line of the manual page's no-fill text as it reads: its escapes undone.
std::string Unescaped(std::string line) {
  const std::pair<std::string, std::string> escapes[] = {{"\\&", ""}, {"\\-", "-"}, {"\\(ga", "`"}};
  for (const auto& [escape, text] : escapes) {
    for (size_t at = line.find(escape); at != std::string::npos; at = line.find(escape, at)) {
      line.replace(at, escape.size(), text);
      at += text.size();
    }
  }
  return line;
}

std::vector<std::string> Unescaped(std::vector<std::string> lines) {
  for (std::string& line : lines) line = Unescaped(line);
  return lines;
}

std::string Document(const std::string& name) {
  const std::string text = ReadFile(TestPlatform().source_dir + "/" + name);
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& input) {
  RunOptions options;
  options.stdin_bytes = input;
  return RunCommand(WithArguments(arguments), options);
}

class DocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    if (TestPlatform().source_dir.empty()) GTEST_SKIP() << "no --source-dir with the documents";
  }
};

// The manual page's dialogue, where the terminal cannot show the glyphs: the screen of an ASCII
// terminal, each answer typed after its prompt.
TEST_F(DocumentTest, ManualPageDialogueWithoutGlyphsIsTheProgramsOwn) {
  const RunResult run = RunProgram({"--charset=ASCII"}, "3\n1\n");
  ASSERT_EQ(run.exit_code, 0);
  std::string screen = run.output;
  size_t at = 0;
  for (const std::string answer : {"3", "1"}) {
    at = screen.find("] ? ", at);
    ASSERT_NE(at, std::string::npos);
    at += 4;
    screen.insert(at, answer + "\r\n");
  }
  const std::vector<std::string> page =
      Unescaped(Block(Document("packaging/bracket.1.in"), ".el \\{\\", ".\\}"));
  EXPECT_EQ(page, Lines(screen));
}

// The --charset=ASCII example of the manual page and of the README.
TEST_F(DocumentTest, AsciiExampleIsTheProgramsOwn) {
  const RunResult run = RunProgram({"--charset=ASCII", "5"}, "");
  ASSERT_EQ(run.exit_code, 0);
  std::vector<std::string> rows = Lines(run.output);
  EXPECT_EQ(Unescaped(Block(Document("packaging/bracket.1.in"), ".ft CR", ".ft")), rows);
  for (std::string& row : rows) row.insert(0, "    ");
  rows.insert(rows.begin(), "    $ build/bracket --charset=ASCII 5");
  rows.emplace_back();
  const std::vector<std::string> readme = Lines(Document("README.md"));
  const auto start = std::find(readme.begin(), readme.end(), rows.front());
  ASSERT_NE(start, readme.end()) << "the README has no example of --charset=ASCII 5";
  EXPECT_EQ(std::vector<std::string>(
                start, start + std::min<std::ptrdiff_t>(readme.end() - start, rows.size())),
            rows);
}

}  // namespace
}  // namespace e2e
