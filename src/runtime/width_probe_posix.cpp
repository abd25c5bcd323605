// The POSIX probe: the terminal is asked through standard input when that is the terminal
// standard output shows, else through /dev/tty when standard output is the controlling terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/terminal_identity.h"
#include "runtime/width_probe.h"

namespace runtime::terminal {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

// The terminal's settings while they are changed, for the signal handlers to put back.
int g_probed_fd = -1;
struct termios g_saved_settings {};
volatile sig_atomic_t g_interrupted = 0;
constexpr int kProbeSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

// Puts the terminal's settings back, then lets the signal do what it would have done. A stop
// returns here when the program goes on; the probe then ends without waiting more.
void RestoreAndRaise(int signal_number) {
  const int saved_errno = errno;
  if (g_probed_fd >= 0) tcsetattr(g_probed_fd, TCSANOW, &g_saved_settings);
  g_interrupted = 1;
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal_number, &plain, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  static_cast<void>(raise(signal_number));
  struct sigaction again {};
  again.sa_handler = RestoreAndRaise;
  sigemptyset(&again.sa_mask);
  sigaction(signal_number, &again, nullptr);
  errno = saved_errno;
}

constexpr std::chrono::milliseconds kProbeDeadline{1000};

// Writes the glyph between two cursor-position requests and a device-attributes request, with
// the cursor saved before and restored after, and the glyph erased; reads the answers from
// `answer_fd` until the attributes come or the deadline passes. The terminal is in
// non-canonical mode without echo only meanwhile.
ProbeOutcome Probe(int output_fd, int answer_fd, std::string_view glyph) {
  ProbeOutcome outcome;
  struct termios settings {};
  if (tcgetattr(answer_fd, &settings) != 0) return outcome;
  g_saved_settings = settings;
  g_interrupted = 0;
  struct sigaction handler {};
  handler.sa_handler = RestoreAndRaise;
  sigemptyset(&handler.sa_mask);
  struct sigaction previous[std::size(kProbeSignals)] = {};
  bool installed[std::size(kProbeSignals)] = {};
  for (size_t i = 0; i < std::size(kProbeSignals); ++i) {
    // A signal the program was started ignoring stays ignored.
    if (sigaction(kProbeSignals[i], nullptr, &previous[i]) == 0 &&
        previous[i].sa_handler != SIG_IGN) {
      installed[i] = sigaction(kProbeSignals[i], &handler, nullptr) == 0;
    }
  }
  g_probed_fd = answer_fd;
  struct termios raw = settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(answer_fd, TCSANOW, &raw) == 0) {
    const std::string request =
        "\x1b"
        "7"
        "\x1b[6n" +
        std::string(glyph) +
        "\x1b[6n"
        "\x1b"
        "8"
        "\x1b[K"
        "\x1b[c";
    bool asked = WriteAll(output_fd, request);
    const auto deadline = std::chrono::steady_clock::now() + kProbeDeadline;
    while (asked && !outcome.answers.AttributesSeen() && g_interrupted == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd entry{answer_fd, POLLIN, 0};
      const int ready = poll(&entry, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (entry.revents & POLLIN) == 0) break;
      char chunk[256];
      const ssize_t count = read(answer_fd, chunk, sizeof chunk);
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) break;
      outcome.answers.Take(std::string_view(chunk, static_cast<size_t>(count)), outcome.typed);
    }
    tcsetattr(answer_fd, TCSANOW, &settings);
  }
  g_probed_fd = -1;
  for (size_t i = 0; i < std::size(kProbeSignals); ++i) {
    if (installed[i]) sigaction(kProbeSignals[i], &previous[i], nullptr);
  }
  outcome.all_answered = outcome.answers.AttributesSeen();
  if (outcome.all_answered) {
    outcome.answers.Release(outcome.typed);
    outcome.ambiguous_width = MovedColumns(outcome.answers.Positions());
  }
  return outcome;
}

bool ForegroundOf(int fd) { return tcgetpgrp(fd) == getpgrp(); }

bool TerminalCanAnswer() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

std::optional<ProbeOutcome> ProbeAmbiguousWidth(std::string_view glyph, bool reads_input) {
  if (!TerminalCanAnswer()) return std::nullopt;
  int answer_fd = -1;
  bool own_fd = false;
  if (IsTerminal(StandardStream::kInput) &&
      SameTerminal(StandardStream::kInput, StandardStream::kOutput)) {
    answer_fd = STDIN_FILENO;
  } else {
    // /dev/tty is the controlling terminal, which standard output is when it belongs to this
    // session (a descriptor of /dev/tty itself names no particular terminal to compare).
    if (!IsControllingTerminal(StandardStream::kOutput)) return std::nullopt;
    answer_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (answer_fd < 0) return std::nullopt;
    own_fd = true;
  }
  const bool reads_that_terminal = reads_input && !own_fd;
  int waiting = 0;
  const bool may_probe =
      ForegroundOf(answer_fd) &&
      (reads_that_terminal || (ioctl(answer_fd, FIONREAD, &waiting) == 0 && waiting == 0));
  std::optional<ProbeOutcome> outcome;
  if (may_probe) {
    outcome = Probe(STDOUT_FILENO, answer_fd, glyph);
    outcome->probed_input = reads_that_terminal;
  }
  if (own_fd) close(answer_fd);
  return outcome;
}

}  // namespace runtime::terminal
