#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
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

// The bytes of a file, whole; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Runs the command on a pseudo-terminal: returns the master side and the child's process id.
struct TerminalChild {
  int master = -1;
  int pid = -1;
  int slave = -1;  // the terminal itself, when TerminalSetup::keep_slave asks for it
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

// A terminal as a test sets it up before the command starts on it. Output bytes always pass
// unchanged (no OPOST), as in StartOnTerminal.
struct TerminalSetup {
  std::vector<std::string> environment{};    // as RunOptions::locale
  bool echo = false;                         // ECHO and ECHONL, else neither
  std::function<void(termios&)> settings{};  // further changes, when set
  // Keys that arrive before the command starts, under those settings; then the terminal gets
  // `settings_at_start` when that is set, as a shell puts its own settings back before it
  // starts a command.
  std::string typed_ahead{};
  std::function<void(termios&)> settings_at_start{};
  // Keep the terminal's own side open in the test, to read what is left for the next reader.
  bool keep_slave = false;
  // Hand the command its terminal non-blocking, as a parent that set O_NONBLOCK on it does.
  bool nonblocking = false;
  // The terminal's width in columns, 24 rows high, set before the command starts, which then
  // reads it whenever it looks; 0 leaves the size the system gives a new terminal.
  int columns = 0;
};
TerminalChild StartOnTerminal(const std::vector<std::string>& command, const TerminalSetup& setup);

// What the next reader of the terminal gets without waiting, read as it would read it: in
// canonical mode one line a read, each read's bytes joined.
std::string ReadWaitingInput(int slave);
// What the line still being typed on the terminal holds, which a reader in canonical mode gets
// only once it ends: read out of canonical mode, the settings put back after.
std::string ReadOpenLine(int slave);

// How a child ended.
struct Ending {
  int exit_code = -1;  // -1 when killed by a signal or timed out
  int signal = 0;      // the signal that ended it
  bool timed_out = false;
};
// Waits for the child; kills it when the time is up.
Ending WaitForEnd(int pid, std::chrono::milliseconds timeout);

// Waits until the process sleeps in a read (or a poll, as the reading while a terminal's answers
// are owed waits for its keys), or in a write: it has taken everything there was before, so
// that what is typed next comes after that. False when the time runs out.
bool WaitUntilReading(int pid, std::chrono::milliseconds timeout);
bool WaitUntilWriting(int pid, std::chrono::milliseconds timeout);
// Waits until the process sleeps in a poll: for a descriptor to become ready, as a write to a
// non-blocking descriptor that cannot take more waits.
bool WaitUntilPolling(int pid, std::chrono::milliseconds timeout);
// Waits until `signal_number` waits to be delivered to the process, held by it, or the process
// has ended. False when the time runs out.
bool WaitUntilSignalPending(int pid, int signal_number, std::chrono::milliseconds timeout);
// A number field of the process's /proc status ("VmRSS", ...); -1 when there is none.
long StatusField(int pid, const std::string& field);

// Waits until the process has run on from where it was at the call and gone to sleep again:
// it has gone to sleep twice since, or once and sleeps in a read. False when the time runs out
// or it is gone.
bool WaitUntilRanOn(int pid, std::chrono::milliseconds timeout);

// A command run as a shell with job control runs it: a parent that leads the terminal's
// session starts it in a process group of its own, the terminal's foreground group, so that
// the group is not orphaned and a stop from the terminal acts.
struct TerminalJob {
  int master = -1;
  int parent = -1;   // the session leader
  int job = -1;      // the command's process, the leader of its group
  int history = -1;  // where the parent tells what it saw
};
TerminalJob StartJobOnTerminal(const std::vector<std::string>& command, const TerminalSetup& setup);

// What the parent saw. When the job stopped, the parent noted the terminal's local flags, took
// the foreground back and continued the job in the background, as `bg` does; when it stopped
// again it was killed.
struct JobHistory {
  bool stopped = false;
  int stop_signal = 0;
  tcflag_t local_flags_when_stopped = 0;
  bool stopped_again = false;
  int stop_again_signal = 0;
  Ending ending;  // how the job ended at last
};
JobHistory WaitForJob(const TerminalJob& job, std::chrono::milliseconds timeout);

// For a child about to exec a command. The command's arguments as execvp takes them, pointing
// into `command`.
std::vector<char*> Argv(const std::vector<std::string>& command);
// Every signal at its default and none blocked, as a program starts with them, not as the tests
// were started (a shell starts a background job ignoring SIGINT).
void ResetSignals();
// Each NAME=value of `settings` set, each NAME alone unset.
void SetEnvironment(const std::vector<std::string>& settings);

}  // namespace e2e
