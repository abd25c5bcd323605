/*
 * Polls a terminal session until its screen meets a condition, and converts between text dumps and
 * rows.
 */
#include "terminal_session.h"

#include <unistd.h>

namespace terminal_test {

std::string ShowScreen(const Screen& screen) {
  std::string shown;
  for (const std::string& row : screen) shown += row + "\n";
  return shown;
}

Screen WaitForScreen(TerminalSession& session, const std::function<bool(const Screen&)>& done,
                     std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Screen screen = session.Read();
    // The condition is tested before the clock, so even a zero timeout reads once; a timeout
    // returns just as success does.
    if (done(screen) || std::chrono::steady_clock::now() >= deadline) return screen;
    usleep(50000);
  }
}

Screen RowsOf(const std::string& dump) {
  Screen rows;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    std::string row = dump.substr(start, end - start);
    // An all-blank row gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    start = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace terminal_test
