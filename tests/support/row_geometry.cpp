/*
 * Measures drawn rows and checks that their lines meet. ShapesOfRows cuts the text into rows and
 * ShapeOfRow decodes each one, adding up widths from the given ColumnsOf function to find where
 * the corner and ┤ stand. Misjoins then compares those columns between each row and its parent, so
 * its verdict depends on the width function the shapes were made with.
 */
#include "row_geometry.h"

#include <unordered_map>

namespace testing_support {
namespace {

// Decodes the UTF-8 character at `at` and moves past it; U+FFFD for a malformed one.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = static_cast<unsigned char>(text[at++]);
  if (byte < 0x80) return byte;
  const int trail = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
  if (trail < 0 || at + static_cast<size_t>(trail) > text.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits: for "┌" (E2 94 8C), trail is 2, the mask 0x0F
  // leaves 2, and the two loops give 0x94 and then 0x250C.
  char32_t c = byte & (0x3F >> trail);
  for (int i = 0; i < trail; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return c;
}

RowShape ShapeOfRow(std::string_view row, ColumnsOf columns) {
  RowShape shape;
  size_t label_end = 1;
  while (label_end < row.size() && (row[label_end] == 'S' || row[label_end] == 'L')) ++label_end;
  shape.path = std::string(row.substr(0, label_end));
  int column = 0;
  for (size_t at = 0; at < row.size();) {
    const char32_t c = NextCodePoint(row, at);
    // The column is noted before the glyph's own width is added, so it is the glyph's left edge.
    // With two-column glyphs, " S        ┌┤" has its corner at 10 and its pairing at 12.
    if (c == U'┌' || c == U'└') shape.corner = column;
    if (c == U'┤') shape.pairing = column;
    column += columns(c);
  }
  return shape;
}

}  // namespace

int Cp932ConsoleColumns(char32_t c) { return c < 0x80 ? 1 : 2; }

int NarrowTerminalColumns(char32_t c) {
  const bool wide =
      (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60);
  return wide ? 2 : 1;
}

std::vector<RowShape> ShapesOfRows(std::string_view utf8, ColumnsOf columns) {
  std::vector<RowShape> shapes;
  size_t start = 0;
  for (size_t end; (end = utf8.find('\n', start)) != std::string_view::npos; start = end + 1) {
    std::string_view row = utf8.substr(start, end - start);
    if (row.ends_with('\r')) row.remove_suffix(1);
    shapes.push_back(ShapeOfRow(row, columns));
  }
  // Keeps a last row that has no line end; text ending in '\n' adds no empty row.
  if (start < utf8.size()) shapes.push_back(ShapeOfRow(utf8.substr(start), columns));
  return shapes;
}

std::string Misjoins(const std::vector<RowShape>& rows) {
  std::unordered_map<std::string, int> pairings;
  for (const RowShape& row : rows) {
    // Collected in a pass of its own because the upper half's rows come before their parent's row.
    if (row.pairing >= 0) pairings.emplace(row.path, row.pairing);
  }
  std::string faults;
  size_t count = 0;
  const auto fault = [&](const RowShape& row, const std::string& what) {
    // Faults past the fifth are only counted, so seven faults give five lines and "2 more".
    if (++count <= 5) faults += "row '" + row.path + "': " + what + "\n";
  };
  for (const RowShape& row : rows) {
    if (row.path.size() < 2) {
      if (row.corner >= 0) fault(row, "a corner in the root's row");
      continue;
    }
    if (row.corner < 0) {
      fault(row, "no corner");
      continue;
    }
    // Dropping the last turn names the parent: " SL" looks up " S".
    const auto parent = pairings.find(row.path.substr(0, row.path.size() - 1));
    if (parent == pairings.end()) {
      fault(row, "no row with a pairing for its parent");
    } else if (parent->second != row.corner) {
      fault(row, "corner at column " + std::to_string(row.corner) + ", parent's pairing at " +
                     std::to_string(parent->second));
    }
  }
  if (count > 5) faults += std::to_string(count - 5) + " more\n";
  return faults;
}

}  // namespace testing_support
