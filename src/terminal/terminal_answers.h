#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// Picks a terminal's answers out of the bytes it sends: cursor positions (ESC [ row ; column R)
// and the primary device attributes (ESC [ ? digits and semicolons c, of any length), each also
// with the 8-bit introducer 0x9B in place of ESC [, and, where the terminal decodes UTF-8, with
// that introducer's UTF-8, C2 9B. Every other byte is given back unchanged and in order, for it
// is input that was typed. An answer is at most 256 bytes long.
class AnswerReader {
 public:
  // A number too long for an int is the largest int: a place past any margin.
  struct Position {
    int row;
    int column;
  };

  // `utf8_introducer`: whether C2 9B introduces an answer too, as it does from a terminal that
  // decodes UTF-8 and sends 8-bit controls. Elsewhere a C2 is a typed character's.
  explicit AnswerReader(bool utf8_introducer = false) : utf8_introducer_(utf8_introducer) {}
  // For the bytes taken from now on.
  void SetUtf8Introducer(bool utf8_introducer) { utf8_introducer_ = utf8_introducer; }

  // Takes bytes as they arrive; appends those that are not part of an answer to `other`. Bytes
  // that may still become an answer are held until the next call decides.
  void Take(std::string_view bytes, std::string& other);
  // Gives back the bytes held as the possible start of an answer.
  void Release(std::string& other);

  const std::vector<Position>& Positions() const { return positions_; }
  bool AttributesSeen() const { return attributes_seen_; }
  // How many answers of either kind it has picked out.
  size_t AnswersTaken() const { return answers_taken_; }
  bool Holding() const { return !held_.empty(); }

 private:
  enum class Prefix { kNone, kPartial, kPosition, kAttributes };
  Prefix Classify() const;
  bool StartsAnAnswer(char byte) const;

  bool utf8_introducer_;
  std::string held_;
  std::vector<Position> positions_;
  bool attributes_seen_ = false;
  size_t answers_taken_ = 0;
};

// The answers a terminal still owes, picked out of its input when they come late: each one that
// comes counts, and once all have come every byte passes unchanged, answer-shaped or not.
class OwedAnswers {
 public:
  // Owes `count` answers more. `reader` read the terminal's bytes until now and may hold the
  // start of the next answer; it reads on from there, by its rule for C2 9B.
  void Add(int count, AnswerReader reader);
  int Count() const { return count_; }
  // Whether C2 9B introduces a late answer too, as for AnswerReader; for the bytes from now on.
  void SetUtf8Introducer(bool utf8_introducer) { reader_.SetUtf8Introducer(utf8_introducer); }
  // Whether the last answer a terminal sends, the device attributes, has come.
  bool AttributesSeen() const { return reader_.AttributesSeen(); }
  // The cursor positions of the question that owes, those that came in time among them.
  const std::vector<AnswerReader::Position>& Positions() const { return reader_.Positions(); }
  // Takes the terminal's bytes as they come; appends all but the answers owed to `input`.
  void Take(std::string_view bytes, std::string& input);
  // At the end of the terminal's input: what was held as the start of an answer was typed.
  void Release(std::string& input);

 private:
  int count_ = 0;
  AnswerReader reader_;
};

// The width of a probe glyph written between two cursor-position requests: how far the cursor
// moved, when the two answers came and it moved by one or two columns on the same row; else 1.
int MovedColumns(const std::vector<AnswerReader::Position>& positions);

}  // namespace terminal
