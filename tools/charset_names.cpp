// Prints the names of the character sets that the table of known sets holds and the program
// writes, one a line, for the shell completions of --charset: each name a set goes by, then its
// cpNNN. Sets the program refuses are left out.
#include <cstdio>
#include <string>
#include <string_view>

#include "charset/known_charsets.h"

int main() {
  std::string names;
  for (const charset::KnownCharsetRow& row : charset::KnownCharsetRows()) {
    if (!row.ascii_one_byte) continue;
    for (std::string_view rest = row.names; !rest.empty();) {
      const size_t end = rest.find(' ');
      names.append(rest.substr(0, end)).push_back('\n');
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    names += "cp" + std::to_string(row.code_page) + "\n";
  }
  // A name not written whole is a failure, so that no build takes a short list.
  const bool written = std::fwrite(names.data(), 1, names.size(), stdout) == names.size();
  return written && std::fclose(stdout) == 0 ? 0 : 1;
}
