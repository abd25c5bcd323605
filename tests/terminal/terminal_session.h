#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace terminal_test {

// The rows of a terminal's screen as it shows them, in UTF-8, each without the blanks that end
// it, and without the empty rows at the bottom.
using Screen = std::vector<std::string>;

// One row a line, for messages.
std::string ShowScreen(const Screen& screen);

// A real terminal running a command, typed into and read back as a person would.
class TerminalSession {
 public:
  virtual ~TerminalSession() = default;
  // Each key on its own, as typed; "\r" is Enter.
  virtual void Type(const std::string& keys) = 0;
  // The text as one paste ("\n" ends a line, as in a copied text).
  virtual void Paste(const std::string& text) = 0;
  virtual Screen Read() = 0;
};

// Reads the screen until `done` holds of it or the time runs out; returns the last screen read.
Screen WaitForScreen(TerminalSession& session, const std::function<bool(const Screen&)>& done,
                     std::chrono::milliseconds timeout);

// Puts a terminal's screen dump into rows: the lines, each without its blanks at the end, and
// without the empty rows at the bottom.
Screen RowsOf(const std::string& dump);

}  // namespace terminal_test
