#pragma once

#include <string>
#include <vector>

#include "terminal_session.h"

namespace terminal_test {

// A tmux server of its own (its socket in `folder`), with one 80 x 50 pane that runs `command`:
// keys go in by send-keys, one a call, a paste by paste-buffer, and the screen comes back from
// capture-pane. The server is ended with the session.
class TmuxSession : public TerminalSession {
 public:
  TmuxSession(const std::string& folder, const std::vector<std::string>& command);
  ~TmuxSession() override;

  void Type(const std::string& keys) override;
  void Paste(const std::string& text) override;
  Screen Read() override;

 private:
  // Runs a tmux command on this session's server; its output. Throws when it fails and
  // `must_succeed`.
  std::string Tmux(std::vector<std::string> arguments, const std::string& input = {},
                   bool must_succeed = true);

  std::string socket_;
};

}  // namespace terminal_test
