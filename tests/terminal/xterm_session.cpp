#include "xterm_session.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "process.h"

namespace terminal_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(30);

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

XtermSession::XtermSession(const std::string& folder, const std::string& xterm_locale,
                           const std::vector<std::string>& command)
    : folder_(folder) {
  const std::string screen = folder_ + "/screen";
  std::vector<std::string> xterm = {
      "xterm", "-geometry", "80x50",
      // The print action writes the screen's text, without attributes, closing the printer
      // pipe each time; the file appears whole once it is written.
      "-xrm", "*printerCommand: cat > " + screen + ".part && mv " + screen + ".part " + screen,
      "-xrm", "*printAttributes: 0", "-xrm", "*printerAutoClose: true", "-xrm",
      "*VT100.translations: #override <Key>F12: print()", "-e"};
  xterm.insert(xterm.end(), command.begin(), command.end());
  const Clock::time_point deadline = Clock::now() + kDeadline;
  // Now and then, with many X servers starting and ending beside it, a fresh server's display
  // refuses xterm, which then ends at once: the server and xterm are started anew.
  for (int attempt = 0; attempt < 3 && window_.empty(); ++attempt) {
    xterm_.reset();
    server_.reset();
    server_ = std::make_unique<XServer>(folder_ + "/xvfb.log");
    display_ = server_->Display();
    xterm_ = std::make_unique<BackgroundProcess>(
        xterm,
        std::vector<std::string>{"DISPLAY=" + display_, "LC_ALL=" + xterm_locale, "LANG",
                                 "LC_CTYPE", "HOME=" + folder_, "XENVIRONMENT"},
        folder_ + "/xterm.log");
    while (window_.empty() && xterm_->Running() && Clock::now() < deadline) {
      window_ =
          FirstLine(Run({"xdotool", "search", "--pid", std::to_string(xterm_->Pid())}).output);
      if (window_.empty()) usleep(50000);
    }
  }
  if (window_.empty()) {
    throw std::runtime_error(
        "xterm showed no window; it wrote: " + e2e::ReadFile(folder_ + "/xterm.log") +
        "; the X server wrote: " + e2e::ReadFile(folder_ + "/xvfb.log"));
  }
  // No window manager: the keyboard's focus is given to xterm's window by hand.
  while (Clock::now() < deadline) {
    Run({"xdotool", "windowfocus", window_});
    if (FirstLine(Run({"xdotool", "getwindowfocus"}).output) == window_) return;
    usleep(50000);
  }
  throw std::runtime_error("xterm's window did not get the focus");
}

XtermSession::~XtermSession() = default;

void XtermSession::Type(const std::string& keys) {
  std::string run;
  const auto type_run = [&] {
    // One key a time, 30 ms apart.
    if (!run.empty()) Run({"xdotool", "type", "--delay", "30", "--", run});
    run.clear();
  };
  for (const char key : keys) {
    if (key == '\r') {
      type_run();
      Run({"xdotool", "key", "Return"});
    } else {
      run += key;
    }
  }
  type_run();
}

void XtermSession::Paste(const std::string& text) {
  selection_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"xsel", "--nodetach", "--primary", "--input"},
      std::vector<std::string>{"DISPLAY=" + display_}, folder_ + "/xsel.log", text);
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (Run({"xsel", "--primary", "--output"}).output != text) {
    if (Clock::now() >= deadline) throw std::runtime_error("xsel did not take the selection");
    usleep(50000);
  }
  // xterm's own binding: the primary selection, each line end given as Enter (CR).
  Run({"xdotool", "key", "shift+Insert"});
}

Screen XtermSession::Read() {
  const std::string screen = folder_ + "/screen";
  unlink(screen.c_str());
  Run({"xdotool", "key", "F12"});
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (access(screen.c_str(), F_OK) != 0) {
    if (Clock::now() >= deadline) throw std::runtime_error("xterm printed no screen");
    usleep(20000);
  }
  std::string dump = e2e::ReadFile(screen);
  // xterm keeps U+FFFF in the cell that a wide character's right half covers.
  for (size_t at = dump.find("\xEF\xBF\xBF"); at != std::string::npos;
       at = dump.find("\xEF\xBF\xBF", at)) {
    dump.erase(at, 3);
  }
  return RowsOf(dump);
}

e2e::RunResult XtermSession::Run(const std::vector<std::string>& command) {
  e2e::RunOptions options;
  options.locale = {"DISPLAY=" + display_, "LC_ALL=C.UTF-8"};
  options.timeout = std::chrono::seconds(60);
  return e2e::RunCommand(command, options);
}

}  // namespace terminal_test
