/*
 * Builds the byte strings that the terminal tests type and expect. Question writes cursor position
 * requests around each character and Answers writes the matching replies, so the probe, set and
 * glyph helpers are thin pairs over these two and must list the same characters in the same order.
 * The row helpers take their text from a piped run of the program itself, checked once against the
 * fixed bracket for 5.
 */
#include "terminal_bytes.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "cp932.h"
#include "expected_rows.h"
#include "platform.h"
#include "process.h"

namespace e2e {
namespace {

// The program's own drawing of n, in a pipe, in the set asked for.
std::string PipedRows(int n, const std::string& charset_option) {
  std::vector<std::string> command = TestPlatform().command;
  if (!charset_option.empty()) command.push_back(charset_option);
  command.push_back(std::to_string(n));
  const RunResult run = RunCommand(command, RunOptions{});
  // ASSERT_EQ needs a void function, so a failed run is recorded here and its output is still
  // returned.
  EXPECT_EQ(run.exit_code, 0) << "drawing " << n;
  return run.output;
}

}  // namespace

std::string Question(const std::vector<std::string>& characters) {
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows: "\x1b7" would be read as one number.
  std::string question =
      "\x1b"
      "7"
      "\x1b[6n";
  // One request stands before the first character and one after each, so n characters bring n + 1
  // position reports.
  for (const std::string& character : characters) question += character + "\x1b[6n";
  return question + "\x1b[c";
}

std::string ProbeRequest() { return Question({kSetProbe, kProbeGlyph, kWideProbe}); }

std::string Answers(const std::vector<int>& moves, int row, int column) {
  const auto position = [row](int at) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(at) + "R";
  };
  std::string answers = position(column);
  // Moves add up: {2, 1, 3} from column 1 reports columns 1, 3, 4 and 7.
  for (const int moved : moves) answers += position(column += moved);
  return answers + "\x1b[?62;22c";
}

namespace {

// How far a UTF-8 terminal's cursor moves over the glyph and the wide character.
std::vector<int> GlyphMoves(Answer answer) {
  switch (answer) {
    case Answer::kNarrow:
      return {1, 2};
    case Answer::kWide:
      return {2, 2};
    case Answer::kOneColumn:
      return {1, 1};
    case Answer::kNone:
      break;
  }
  return {};
}

}  // namespace

std::string ProbeAnswer(Answer answer) {
  // Silence needs its own return, as even an empty list of moves would yield one position and the
  // device attributes.
  if (answer == Answer::kNone) return "";
  std::vector<int> moves = GlyphMoves(answer);
  // "ä" comes first in ProbeRequest and moves the cursor one column, so kWide becomes {1, 2, 2}:
  // columns 1, 2, 4 and 6.
  moves.insert(moves.begin(), 1);
  return Answers(moves);
}

std::string EightBitAnswer() { return Answers({2, 1, 3}); }

std::string SetRequest() { return Question({kSetProbe}); }

std::string SetAnswer(int columns) { return Answers({columns}); }

std::string GlyphRequest() { return Question({kProbeGlyph, kWideProbe}); }

std::string GlyphAnswer(Answer answer) {
  return answer == Answer::kNone ? "" : Answers(GlyphMoves(answer));
}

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

bool HasHighByte(const std::string& bytes) {
  // Where char is signed, bytes from 0x80 up are negative, and the comparison would fail without
  // the cast.
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

void Type(int master, const std::string& bytes) {
  // A short write fails the test, but the assertion returns only from Type; the caller carries on.
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string ReadRest(int master, std::chrono::milliseconds timeout) {
  std::string rest;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Recomputed each turn, so output that keeps trickling in cannot extend the total wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{master, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;  // EIO: the terminal's side is closed
    rest.append(buffer, static_cast<size_t>(count));
  }
  return rest;
}

std::string Echoed(const std::string& keys) {
  std::string shown;
  for (const char key : keys) {
    if (key == '\r' || key == '\n') {
      shown += '\n';
    } else if (key == '\x04') {
      continue;
    } else if (static_cast<unsigned char>(key) < 0x20 && key != '\t') {
      shown += '^';
      // Ctrl+C, 0x03, becomes 0x43 and shows as "^C".
      shown += static_cast<char>(key + 0x40);
    } else {
      shown += key;
    }
  }
  return shown;
}

// A terminal that shows the glyphs one column wide gets what --charset=UTF-8 writes, which the
// bracket for 5 confirms; a wide one gets the program's own glyphs, in its set.
std::string NarrowRows(int n) {
  // A static local is initialised once per process, so only the first call runs the check.
  static const bool confirmed = [] {
    EXPECT_EQ(PipedRows(5, "--charset=UTF-8"), testing_support::kShownRows5);
    return true;
  }();
  static_cast<void>(confirmed);
  return PipedRows(n, "--charset=UTF-8");
}

std::string WideRows(int n) {
  static const bool confirmed = [] {
    EXPECT_EQ(testing_support::Utf8FromCp932(PipedRows(5, "")), testing_support::kRows5);
    return true;
  }();
  static_cast<void>(confirmed);
  return testing_support::Utf8FromCp932(PipedRows(n, ""));
}

std::string ShownInvalidNumberReport(const std::string& shown) {
  const std::string before = "EInOutErrorがモジュール " + TestPlatform().executable_name + " の ";
  const size_t at = shown.find(before);
  if (at == std::string::npos) return "(no report in what the terminal showed)";
  // The location is copied from the shown text, so comparing the result with that text tests
  // everything but its value; only its form, eight uppercase hex digits, is checked here.
  const std::string location = shown.substr(at + before.size(), 8);
  EXPECT_TRUE(std::regex_match(location, std::regex("[0-9A-F]{8}"))) << location;
  return before + location + " で発生しました。\n入力値が数値ではありません.\r\n";
}

}  // namespace e2e
