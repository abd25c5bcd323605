/*
 * Starts programs over pipes, on a pseudo-terminal or as a job under a session leader, and follows
 * them to their end. RunCommand does a whole run in one call, while the terminal functions return
 * descriptors and process ids that the caller passes on to the reading and waiting functions.
 * Those that wait for a state poll /proc, so that a test can act once the process sleeps where it
 * should. Time limits use the steady clock, and a child that is waited for past its limit is
 * killed and reaped.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

void MakePipe(int fds[2]) {
  // Close-on-exec drops the child's spare copies at exec, while the ones dup2 makes stay open.
  // Otherwise the program would hold a write end of its own input pipe and never see the input
  // end.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Never negative, because poll takes a negative timeout as no limit at all.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Polls for the child's end until the deadline; kills it when the time is up.
int Reap(int pid, Clock::time_point deadline, RunResult* result) {
  int status = 0;
  for (;;) {
    // Asked before the clock is looked at, so a child that has already ended gives its real status
    // even when the deadline has passed.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait can block; it also removes the zombie.
      waitpid(pid, &status, 0);
      if (result != nullptr) result->timed_out = true;
      return -1;
    }
    usleep(2000);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (result != nullptr) result->signal = WTERMSIG(status);
  return -1;
}

// In the child: the locale of the test, not the one the tests were started in.
void SetLocale(const std::vector<std::string>& locale) {
  // An empty list leaves the inherited environment as it is; a single entry is enough to clear all
  // three names first.
  if (locale.empty()) return;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
  SetEnvironment(locale);
}

}  // namespace

RunResult RunCommand(const std::vector<std::string>& command, const RunOptions& options) {
  // Writing to a program that has stopped reading must fail with EPIPE here, not end the test
  // process. The setting stays in force after the return.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);
  Clock::time_point closed_at{};
  // Closed before the fork, so that even the program's first write finds no reader. With -1 in its
  // place the loop below follows standard error alone.
  if (options.read_limit == 0) {
    close(out[0]);
    out[0] = -1;
    closed_at = Clock::now();
  }
  if (options.nonblocking_pipes) {
    // Only the child's ends are changed. The flag belongs to the open pipe end, so it survives
    // dup2 and exec.
    fcntl(in[0], F_SETFL, O_NONBLOCK);
    fcntl(out[1], F_SETFL, O_NONBLOCK);
  }
  std::vector<char*> argv = Argv(command);
  // Only the name the program sees changes; execvp below still looks up command[0].
  if (!options.argv0.empty()) argv[0] = const_cast<char*>(options.argv0.c_str());
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    if (!options.stdout_path.empty()) {
      const int fd = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    // Closed after the dup2 calls, which would otherwise fill the descriptor again.
    if (options.close_stdin) close(0);
    if (options.close_stdout) close(1);
    // An ignored signal stays ignored across exec, so the parent's SIG_IGN has to be undone here.
    signal(SIGPIPE, SIG_DFL);
    SetLocale(options.locale);
    execvp(command[0].c_str(), argv.data());
    // The code a shell gives for a command it cannot find; _exit skips the exit handlers copied
    // from the test process.
    _exit(127);
  }
  // While the parent held the write ends, its reads would never reach the end of the output.
  close(in[0]);
  close(out[1]);
  close(err[1]);

  RunResult result;
  const Clock::time_point deadline = Clock::now() + options.timeout;
  const Clock::time_point send_from = Clock::now() + options.stdin_delay;
  size_t sent = 0;
  int stdin_fd = in[1];
  int stdout_fd = out[0];
  int stderr_fd = err[0];
  if (options.stdin_bytes.empty()) {
    close(stdin_fd);
    stdin_fd = -1;
  } else {
    // A blocking write of a large input could wait for a program that is itself waiting for its
    // output to be read, and neither would go on.
    fcntl(stdin_fd, F_SETFL, O_NONBLOCK);
  }
  Clock::time_point hold_until = Clock::time_point::max();  // set once every byte is sent
  const auto close_held_stdin = [&] {
    result.output_at_stdin_close = result.output;
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped later by Reap, and si_pid stays 0 while it has not
    // ended.
    result.running_at_stdin_close =
        waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == 0;
    close(stdin_fd);
    stdin_fd = -1;
  };
  // Ends when both outputs are closed, though the child may still run; Reap then gives it what is
  // left of the same deadline.
  while ((stdout_fd >= 0 || stderr_fd >= 0) && Clock::now() < deadline) {
    if (stdin_fd >= 0 && hold_until != Clock::time_point::max() &&
        (Clock::now() >= hold_until ||
         (!options.stdin_open_until_output.empty() &&
          result.output.ends_with(options.stdin_open_until_output)))) {
      close_held_stdin();
    }
    const bool may_send = Clock::now() >= send_from;
    const bool holding = stdin_fd >= 0 && hold_until != Clock::time_point::max();
    // poll skips an entry whose descriptor is -1. The input pipe is left out while it is held
    // open, for it is usually writable and would make poll return at once.
    pollfd fds[3] = {{stdout_fd, POLLIN, 0},
                     {stderr_fd, POLLIN, 0},
                     {may_send && !holding ? stdin_fd : -1, POLLOUT, 0}};
    // Before the sending time poll wakes every 10 ms to look at the clock again. While holding it
    // sleeps until the nearer limit: with 300 ms of hold and 200 ms of deadline left, 200.
    const int wait_ms = holding    ? std::min(RemainingMs(hold_until), RemainingMs(deadline))
                        : may_send ? RemainingMs(deadline)
                                   : 10;
    // After an interrupted poll the revents are still 0, so this round reads and writes nothing.
    if (poll(fds, 3, wait_ms) < 0 && errno != EINTR) break;
    if (options.nonblocking_pipes) usleep(200);
    char buffer[65536];
    const size_t sip = options.nonblocking_pipes ? 4096 : sizeof buffer;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? stdout_fd : stderr_fd;
      // A hangup counts as readable, because the bytes still in the pipe and then its end are
      // found only by reading.
      if (fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t count = read(fd, buffer, sip);
      if (count > 0) {
        (i == 0 ? result.output : result.error_output).append(buffer, static_cast<size_t>(count));
      }
      if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
        close(fd);
        fd = -1;
      }
      // One read can pass the limit: with a limit of 10 and 4096 bytes read, 10 are kept. Closing
      // the pipe then makes the program's next write fail.
      if (i == 0 && fd >= 0 && result.output.size() >= options.read_limit) {
        result.output.resize(options.read_limit);
        close(fd);
        fd = -1;
        closed_at = Clock::now();
      }
    }
    if (stdin_fd >= 0 && may_send && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t count =
          write(stdin_fd, options.stdin_bytes.data() + sent, options.stdin_bytes.size() - sent);
      // A non-blocking write may take only part of the input; the next round goes on from `sent`.
      if (count > 0) sent += static_cast<size_t>(count);
      // The program has stopped reading. That is no failure of the run, whose output is still
      // collected.
      if (count < 0 && errno != EAGAIN && errno != EINTR) {
        close(stdin_fd);
        stdin_fd = -1;
      } else if (sent == options.stdin_bytes.size()) {
        if (options.stdin_hold_open.count() > 0) {
          hold_until = Clock::now() + options.stdin_hold_open;
        } else {
          close(stdin_fd);
          stdin_fd = -1;
        }
      }
    }
  }
  // Closed before the wait, so that a program still writing or waiting for input after the
  // deadline meets a closed pipe.
  for (int fd : {stdin_fd, stdout_fd, stderr_fd}) {
    if (fd >= 0) close(fd);
  }
  result.exit_code = Reap(pid, deadline, &result);
  // The zero time point means the output pipe was not closed early, and the elapsed time stays 0.
  if (closed_at != Clock::time_point{}) {
    result.elapsed_after_close =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed_at);
  }
  return result;
}

TerminalChild StartOnTerminal(const std::vector<std::string>& command,
                              const std::vector<std::string>& environment, bool echo) {
  TerminalSetup setup;
  setup.environment = environment;
  setup.echo = echo;
  return StartOnTerminal(command, setup);
}

std::string ReadTerminalUntil(int master, const std::string& expected_end,
                              std::chrono::milliseconds timeout) {
  std::string text;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Looked at before each read, so an empty `expected_end` returns at once with nothing read.
    // The match has to be at the very end: "> " is found in "ok\n> " but not in "> ok".
    if (text.size() >= expected_end.size() &&
        text.compare(text.size() - expected_end.size(), expected_end.size(), expected_end) == 0) {
      break;
    }
    pollfd entry{master, POLLIN, 0};
    if (poll(&entry, 1, RemainingMs(deadline)) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    // On Linux a read of the master fails once the terminal's side is closed everywhere, so an
    // error is the normal end here.
    if (count <= 0) break;
    text.append(buffer, static_cast<size_t>(count));
  }
  return text;
}

int WaitForExit(int pid, std::chrono::milliseconds timeout) {
  return Reap(pid, Clock::now() + timeout, nullptr);
}

namespace {

// Waits until the terminal's line discipline has taken what was written to the master: a poll
// of the terminal's side finishes that work first.
void LetTheTerminalTake(int slave) {
  pollfd entry{slave, POLLIN, 0};
  while (poll(&entry, 1, 0) < 0 && errno == EINTR) {
  }
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw std::runtime_error("write to the terminal failed");
    done += static_cast<size_t>(count);
  }
}

// A pseudo-terminal set up as asked, the keys typed ahead taken in. Output bytes pass unchanged;
// lines are edited and Enter arrives as LF, as on an ordinary terminal.
void OpenTerminal(const TerminalSetup& setup, int* master, int* slave) {
  if (openpty(master, slave, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // The child's descriptors 0 to 2 are made from this one and share its flags, so the command
  // finds them non-blocking too.
  if (setup.nonblocking) fcntl(*slave, F_SETFL, fcntl(*slave, F_GETFL) | O_NONBLOCK);
  if (setup.columns != 0) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(setup.columns);
    if (ioctl(*slave, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ failed");
  }
  termios settings{};
  tcgetattr(*slave, &settings);
  // With OPOST on, the terminal would normally turn each LF of the output into CR LF.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (!setup.echo) settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (setup.settings) setup.settings(settings);
  tcsetattr(*slave, TCSANOW, &settings);
  if (!setup.typed_ahead.empty()) {
    // The keys have to go through the line discipline under the first settings before the second
    // ones are applied; TCSANOW then keeps what is already queued.
    WriteAll(*master, setup.typed_ahead);
    LetTheTerminalTake(*slave);
  }
  if (setup.settings_at_start) {
    // Works on the settings already made, so it needs to name only what differs from them.
    setup.settings_at_start(settings);
    tcsetattr(*slave, TCSANOW, &settings);
  }
}

// In a child on the terminal, which becomes its controlling terminal: execs the command with
// the environment asked for and the signals as a program starts with them.
[[noreturn]] void Exec(const std::vector<std::string>& command,
                       const std::vector<std::string>& environment) {
  // Signals ignored or blocked in the test process would otherwise carry over through exec.
  ResetSignals();
  SetLocale(environment);
  std::vector<char*> argv = Argv(command);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Where the process sleeps: the system call it is in, -1 when it runs or is not found.
long BlockedIn(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The state follows the command name in parentheses, which may hold anything.
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] != 'S') {
    return -1;
  }
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  // For a process that is running the file holds a word instead of a number, so the extraction
  // fails.
  if (!(syscall >> number)) return -1;
  return number;
}

bool WaitUntilBlockedIn(int pid, std::initializer_list<long> syscall_numbers,
                        std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Seen so twice in a row, for the state and the call are read one after the other.
  int seen = 0;
  while (Clock::now() < deadline) {
    const long blocked_in = BlockedIn(pid);
    const bool found = std::find(syscall_numbers.begin(), syscall_numbers.end(), blocked_in) !=
                       syscall_numbers.end();
    // A miss starts the count again: read, -1, read, read succeeds only at the fourth look.
    seen = found ? seen + 1 : 0;
    if (seen == 2) return true;
    usleep(5000);
  }
  return false;
}

Ending EndingOf(int status) {
  Ending ending;
  if (WIFEXITED(status)) ending.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

// The parent of a job, in the terminal's session: see StartJobOnTerminal and WaitForJob.
[[noreturn]] void LeadJob(const std::vector<std::string>& command, const TerminalSetup& setup,
                          int history) {
  // As a shell with job control: the foreground is taken back from the background.
  signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) _exit(127);
  if (job == 0) {
    close(history);
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(0, 0);
    // SIGTTOU is still ignored here, as inherited; otherwise this call from a background group
    // would stop the child. Exec resets it afterwards.
    tcsetpgrp(STDIN_FILENO, getpid());
    Exec(command, setup.environment);
  }
  setpgid(job, job);
  const int job_pid = job;
  // The first of two records on the pipe, read by StartJobOnTerminal. It follows setpgid, so
  // whoever knows the process id can already signal the group.
  if (write(history, &job_pid, sizeof job_pid) != sizeof job_pid) _exit(127);
  JobHistory seen;
  int status = 0;
  // WUNTRACED makes the wait return for a stop as well as for an end.
  while (waitpid(job, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
  if (WIFSTOPPED(status)) {
    seen.stopped = true;
    seen.stop_signal = WSTOPSIG(status);
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    seen.local_flags_when_stopped = settings.c_lflag;
    // The foreground is taken before the job continues, so that it wakes in the background, where
    // a read of the terminal normally stops it again.
    tcsetpgrp(STDIN_FILENO, getpgrp());
    kill(-job, SIGCONT);
    while (waitpid(job, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) {
      seen.stopped_again = true;
      seen.stop_again_signal = WSTOPSIG(status);
      kill(-job, SIGKILL);
      kill(-job, SIGCONT);
      while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  seen.ending = EndingOf(status);
  // The second record, read by WaitForJob as raw bytes. JobHistory must therefore stay free of
  // strings, vectors and other members that own memory.
  const ssize_t written = write(history, &seen, sizeof seen);
  _exit(written == static_cast<ssize_t>(sizeof seen) ? 0 : 127);
}

// Reads exactly `size` bytes from the pipe by the deadline.
bool ReadExactly(int fd, void* data, size_t size, Clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // False when the time is up; a pipe closed before all bytes came gives false below.
    if (ready <= 0) return false;
    const ssize_t count = read(fd, static_cast<char*>(data) + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

TerminalChild StartOnTerminal(const std::vector<std::string>& command, const TerminalSetup& setup) {
  int master = -1;
  int slave = -1;
  OpenTerminal(setup, &master, &slave);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(master);
    // Starts a new session with the terminal as its controlling terminal and as descriptors 0 to
    // 2.
    login_tty(slave);
    Exec(command, setup.environment);
  }
  TerminalChild child{master, pid};
  // While the test keeps this side open, the master does not report the child's end, so
  // ReadTerminalUntil then stops only at its expected text or its time limit.
  if (setup.keep_slave) {
    child.slave = slave;
  } else {
    close(slave);
  }
  return child;
}

namespace {

// Reads until a read gets nothing: the descriptor is set so that a read does not wait.
std::string ReadWhatThereIs(int fd) {
  std::string bytes;
  for (;;) {
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    bytes.append(buffer, static_cast<size_t>(count));
  }
  return bytes;
}

}  // namespace

std::string ReadWaitingInput(int slave) {
  LetTheTerminalTake(slave);
  const int flags = fcntl(slave, F_GETFL);
  // The flag is shared with the descriptors the command got from this terminal, so it is put back
  // as soon as the read is done.
  fcntl(slave, F_SETFL, flags | O_NONBLOCK);
  std::string waiting = ReadWhatThereIs(slave);
  fcntl(slave, F_SETFL, flags);
  return waiting;
}

std::string ReadOpenLine(int slave) {
  termios settings{};
  if (tcgetattr(slave, &settings) != 0) return "(no terminal)";
  termios reading = settings;
  // Out of canonical mode an unfinished line can be read, and with VMIN and VTIME both 0 a read
  // returns at once, with 0 when nothing is left. The bytes read are gone from the terminal.
  reading.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  reading.c_cc[VMIN] = 0;
  reading.c_cc[VTIME] = 0;
  tcsetattr(slave, TCSANOW, &reading);
  std::string open = ReadWhatThereIs(slave);
  tcsetattr(slave, TCSANOW, &settings);
  return open;
}

Ending WaitForEnd(int pid, std::chrono::milliseconds timeout) {
  // Only carries the signal and the timeout out of Reap.
  RunResult result;
  const int exit_code = Reap(pid, Clock::now() + timeout, &result);
  Ending ending;
  ending.exit_code = exit_code;
  ending.signal = result.signal;
  ending.timed_out = result.timed_out;
  return ending;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

bool WaitUntilReading(int pid, std::chrono::milliseconds timeout) {
#ifdef SYS_poll
  // Some architectures have no poll system call and wait through ppoll alone.
  return WaitUntilBlockedIn(pid, {SYS_read, SYS_poll, SYS_ppoll}, timeout);
#else
  return WaitUntilBlockedIn(pid, {SYS_read, SYS_ppoll}, timeout);
#endif
}

bool WaitUntilWriting(int pid, std::chrono::milliseconds timeout) {
  return WaitUntilBlockedIn(pid, {SYS_write}, timeout);
}

bool WaitUntilPolling(int pid, std::chrono::milliseconds timeout) {
#ifdef SYS_poll
  return WaitUntilBlockedIn(pid, {SYS_poll, SYS_ppoll}, timeout);
#else
  return WaitUntilBlockedIn(pid, {SYS_ppoll}, timeout);
#endif
}

long StatusField(int pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  while (status >> name) {
    // Compares whole words with their colon: for "VmRSS: 1234 kB" the field "VmRSS" gives 1234 and
    // the unit is left unread.
    if (name == field + ":") {
      long value = -1;
      status >> value;
      return value;
    }
  }
  return -1;
}

bool WaitUntilSignalPending(int pid, int signal_number, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Signal 1 is bit 0 of the mask, so signal 2 gives 0x2.
  const unsigned long long bit = 1ULL << (signal_number - 1);
  while (Clock::now() < deadline) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // No status file means the process is gone, which counts as ended.
    if (!status) return true;
    std::string name;
    unsigned long long pending = 0;
    bool ended = false;
    while (status >> name) {
      if (name == "State:") {
        std::string state;
        status >> state;
        // A zombie keeps its status file until it is reaped, so its state has to be looked at.
        ended = state == "Z" || state == "X";
      } else if (name == "SigPnd:" || name == "ShdPnd:") {
        unsigned long long mask = 0;
        // The masks are in hexadecimal without a prefix. One is for the thread and one for the
        // whole process, and a signal may wait in either.
        status >> std::hex >> mask >> std::dec;
        pending |= mask;
      }
    }
    if (ended || (pending & bit) != 0) return true;
    usleep(5000);
  }
  return false;
}

// How often the process has gone to sleep of itself so far; -1 when it is not found.
long Sleeps(int pid) { return StatusField(pid, "voluntary_ctxt_switches"); }

bool WaitUntilRanOn(int pid, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  const long start = Sleeps(pid);
  int reading = 0;  // seen so in a row, as in WaitUntilBlockedIn
  while (start >= 0 && Clock::now() < deadline) {
    const long slept = Sleeps(pid) - start;
    // Sleeps gives -1 once the process is gone, which makes the difference negative.
    if (slept < 0) return false;
    reading = BlockedIn(pid) == SYS_read ? reading + 1 : 0;
    // From a start of 10, a count of 12 is enough. At 11 the process must also be seen in a read
    // twice running, as the one new sleep may have been in another call.
    if (slept >= 2 || (slept == 1 && reading >= 2)) return true;
    usleep(1000);
  }
  return false;
}

TerminalJob StartJobOnTerminal(const std::vector<std::string>& command,
                               const TerminalSetup& setup) {
  int master = -1;
  int slave = -1;
  OpenTerminal(setup, &master, &slave);
  int history[2];
  MakePipe(history);
  const pid_t parent = fork();
  if (parent < 0) throw std::runtime_error("fork failed");
  if (parent == 0) {
    close(master);
    close(history[0]);
    login_tty(slave);
    LeadJob(command, setup, history[1]);
  }
  close(slave);
  // With its own write end closed, the test sees the pipe end if the parent dies, instead of
  // waiting out the time.
  close(history[1]);
  TerminalJob job{master, parent, -1, history[0]};
  int job_pid = -1;
  if (!ReadExactly(job.history, &job_pid, sizeof job_pid,
                   Clock::now() + std::chrono::seconds(10))) {
    throw std::runtime_error("the job did not start");
  }
  job.job = job_pid;
  return job;
}

JobHistory WaitForJob(const TerminalJob& job, std::chrono::milliseconds timeout) {
  JobHistory seen;
  if (!ReadExactly(job.history, &seen, sizeof seen, Clock::now() + timeout)) {
    // The negative id reaches the job's whole group. The job goes first, then the parent, so that
    // the wait below can finish.
    kill(-job.job, SIGKILL);
    kill(-job.job, SIGCONT);
    kill(job.parent, SIGKILL);
    // A read cut short may have filled part of the record, so it is reset before the timeout is
    // noted.
    seen = JobHistory{};
    seen.ending.timed_out = true;
  }
  int status = 0;
  waitpid(job.parent, &status, 0);
  // Closes the history pipe and has reaped the parent, so call this once for a job; the master
  // stays open for the caller.
  close(job.history);
  return seen;
}

std::vector<char*> Argv(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // The pointers hold only while `command` lives unchanged. {"a", "b"} gives three entries, the
  // last the null that execvp needs.
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

void ResetSignals() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    // The system does not let these two be changed.
    if (signal_number != SIGKILL && signal_number != SIGSTOP) signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  // The mask of blocked signals also survives exec.
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void SetEnvironment(const std::vector<std::string>& settings) {
  for (const std::string& setting : settings) {
    // Splits at the first '=': "A=b=c" sets A to "b=c", "A=" sets it empty and "A" removes it.
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      unsetenv(setting.c_str());
    } else {
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
  }
}

}  // namespace e2e
