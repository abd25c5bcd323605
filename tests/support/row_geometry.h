#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// How many columns a character takes where the rows are shown.
using ColumnsOf = int (*)(char32_t);
// A code page 932 console: ASCII one column, every two-byte character two.
int Cp932ConsoleColumns(char32_t c);
// A terminal that shows box-drawing glyphs one column wide: only the East Asian wide and
// full-width characters of the program's text (such as "：") take two.
int NarrowTerminalColumns(char32_t c);

// Where a drawn row stands on the screen: its label's path, and the columns of its corner (┌
// or └) and of its pairing glyph (┤).
struct RowShape {
  std::string path;  // a space and the row's turns, S and L
  int corner = -1;   // -1: none, as in the root's row
  int pairing = -1;  // -1: none, as in an entrant's row
};

// The shapes of UTF-8 rows, one a line (each line end, CR LF or LF, ends a row).
std::vector<RowShape> ShapesOfRows(std::string_view utf8, ColumnsOf columns);

// What keeps the rows from joining up: each row's corner must stand in the column of the ┤ of
// the row its path continues, and each row but the root's must have a corner. One line per
// fault (the first few, then how many more); empty when every row joins its parent.
std::string Misjoins(const std::vector<RowShape>& rows);

}  // namespace testing_support
