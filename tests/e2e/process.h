#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

// How the program under test is started.
struct RunOptions {
  std::string stdin_bytes;
  bool close_stdin = false;   // start with descriptor 0 closed
  bool close_stdout = false;  // start with descriptor 1 closed
  std::string stdout_path;    // when set, standard output goes to this file
  std::string argv0;          // when set, the name the program is started under
  // Stop reading and close the pipe after this many bytes; 0 closes the pipe's read end before
  // the program starts, so that its first write finds the reader gone.
  size_t read_limit = SIZE_MAX;
  // Hand the program non-blocking pipes, send its input only after this delay and read its
  // output in small sips, so that its reads and writes meet empty and full pipes.
  bool nonblocking_pipes = false;
  std::chrono::milliseconds stdin_delay{0};
  // Keep the input pipe open after its last byte, until the output ends with
  // `stdin_open_until_output` or this time has passed, as a writer that has more to say.
  std::chrono::milliseconds stdin_hold_open{0};
  std::string stdin_open_until_output;
  std::chrono::milliseconds timeout{120000};
  // Locale settings for the program: LC_ALL, LC_CTYPE and LANG are cleared, then these are set
  // (NAME=value; a NAME alone is left unset).
  std::vector<std::string> locale;
};

struct RunResult {
  std::string output;
  std::string error_output;
  int exit_code = -1;  // -1 when killed by a signal or timed out
  int signal = 0;
  bool timed_out = false;
  std::chrono::milliseconds elapsed_after_close{0};  // from closing the pipe to the exit
  // With stdin_hold_open: what the output held when the input pipe closed, and whether the
  // program was still running then.
  std::string output_at_stdin_close;
  bool running_at_stdin_close = false;
};

RunResult RunCommand(const std::vector<std::string>& command, const RunOptions& options);

// Runs the command on a pseudo-terminal: returns the master side and the child's process id.
struct TerminalChild {
  int master = -1;
  int pid = -1;
};
// `environment` as RunOptions::locale (NAME=value sets, a NAME alone unsets); with `echo` the
// terminal echoes what is typed, as a terminal does by default.
TerminalChild StartOnTerminal(const std::vector<std::string>& command,
                              const std::vector<std::string>& environment = {}, bool echo = false);

// Reads from the terminal until `expected_end` ends what was read, the child closes it or the
// time runs out.
std::string ReadTerminalUntil(int master, const std::string& expected_end,
                              std::chrono::milliseconds timeout);

// Waits for the child; returns its exit code, or -1 after a signal or the timeout.
int WaitForExit(int pid, std::chrono::milliseconds timeout);

}  // namespace e2e
