#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// Picks a terminal's answers out of the bytes it sends: cursor positions (ESC [ row ; column R)
// and the primary device attributes (ESC [ ? ... c). Every other byte is given back unchanged
// and in order, for it is input that was typed.
class AnswerReader {
 public:
  struct Position {
    int row;
    int column;
  };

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

  std::string held_;
  std::vector<Position> positions_;
  bool attributes_seen_ = false;
  size_t answers_taken_ = 0;
};

// The width of a probe glyph written between two cursor-position requests: how far the cursor
// moved, when the two answers came and it moved by one or two columns on the same row; else 1.
int MovedColumns(const std::vector<AnswerReader::Position>& positions);

}  // namespace terminal
