#pragma once

#include <memory>
#include <string>
#include <vector>

#include "background_process.h"
#include "process.h"
#include "terminal_session.h"
#include "x_server.h"

namespace terminal_test {

// An 80 x 50 xterm running `command` on an X server of its own (Xvfb), started in the locale
// `xterm_locale` (LC_ALL's value). Keys go in through the X server as typed ones (xdotool), a
// paste as the primary selection (xsel) inserted with Shift+Insert, and the screen comes back
// from xterm itself: F12 is bound to its print action, whose printer command writes the screen's
// text to a file. That is the screen as xterm holds it, each character as it shows it, with no
// picture to read back.
class XtermSession : public TerminalSession {
 public:
  XtermSession(const std::string& folder, const std::string& xterm_locale,
               const std::vector<std::string>& command);
  ~XtermSession() override;

  void Type(const std::string& keys) override;
  void Paste(const std::string& text) override;
  Screen Read() override;

 private:
  e2e::RunResult Run(const std::vector<std::string>& command);

  std::string folder_;
  std::unique_ptr<XServer> server_;  // ended last
  std::string display_;
  std::unique_ptr<BackgroundProcess> xterm_;
  std::unique_ptr<BackgroundProcess> selection_;
  std::string window_;
};

}  // namespace terminal_test
