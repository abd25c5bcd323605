#include "tmux_session.h"

#include <stdexcept>

#include "process.h"

namespace terminal_test {

TmuxSession::TmuxSession(const std::string& folder, const std::vector<std::string>& command)
    : socket_(folder + "/tmux") {
  std::vector<std::string> arguments = {"new-session", "-d", "-s", "test", "-x", "80", "-y", "50"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  Tmux(arguments);
}

// The server may be gone already.
TmuxSession::~TmuxSession() { Tmux({"kill-server"}, "", /*must_succeed=*/false); }

void TmuxSession::Type(const std::string& keys) {
  for (const char key : keys) {
    if (key == '\r') {
      Tmux({"send-keys", "-t", "test", "Enter"});
    } else {
      Tmux({"send-keys", "-t", "test", "-l", std::string(1, key)});
    }
  }
}

void TmuxSession::Paste(const std::string& text) {
  // paste-buffer gives each line end as Enter (CR), as a terminal pastes.
  Tmux({"load-buffer", "-b", "paste", "-"}, text);
  Tmux({"paste-buffer", "-b", "paste", "-d", "-t", "test"});
}

Screen TmuxSession::Read() { return RowsOf(Tmux({"capture-pane", "-p", "-t", "test"})); }

std::string TmuxSession::Tmux(std::vector<std::string> arguments, const std::string& input,
                              bool must_succeed) {
  const std::string what = arguments.front();
  // UTF-8 in the commands' own locale, so that capture-pane gives every character as it is; the
  // pane's command sets its own locale. -f /dev/null: no configuration of the machine's.
  arguments.insert(arguments.begin(), {"tmux", "-u", "-f", "/dev/null", "-S", socket_});
  e2e::RunOptions options;
  options.stdin_bytes = input;
  options.locale = {"LC_ALL=C.UTF-8", "TMUX"};
  options.timeout = std::chrono::seconds(60);
  const e2e::RunResult result = e2e::RunCommand(arguments, options);
  if (result.exit_code != 0 && must_succeed) {
    throw std::runtime_error("tmux " + what + " failed: " + result.error_output);
  }
  return result.output;
}

}  // namespace terminal_test
