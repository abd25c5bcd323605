// The POSIX probe: the terminal is asked through standard input when that is the terminal
// standard output shows, else through /dev/tty when standard output is the controlling terminal.
// While it waits for the answers the terminal is out of canonical mode and echoes nothing, and
// every signal is held, so that whatever happens the settings go back before a signal acts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/byte_stream.h"
#include "runtime/os.h"
#include "terminal/answer_wait.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_identity.h"
#include "terminal/width_probe.h"

namespace terminal {
namespace {

bool TerminalCanAnswer() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

bool ForegroundOf(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// Writes through the sink of standard output, which waits while it cannot take more (a
// descriptor handed over non-blocking, or output held by Ctrl+S) and finishes short writes.
bool WriteAll(runtime::ByteSink& screen, std::string_view bytes) {
  return screen.Write(bytes.data(), bytes.size()).error == 0;
}

// A signal that does something when it is let through; one that would be discarded (ignored,
// or ignored by default) does not end the wait.
bool Acts(int signal_number) {
  struct sigaction action {};
  if (sigaction(signal_number, nullptr, &action) != 0) return true;
  if (action.sa_handler == SIG_IGN) return false;
  if (action.sa_handler != SIG_DFL) return true;
  return signal_number != SIGCHLD && signal_number != SIGWINCH && signal_number != SIGURG &&
         signal_number != SIGCONT;
}

// Owns what the probe changes: every signal that can be blocked is held from its start, and
// the terminal's settings once they are changed. Every way out puts the settings back (while
// the program is in the terminal's foreground; in the background they are another's to set),
// then lets the held signals act: a Ctrl+C or Ctrl+Z typed during the wait acts once the
// answers are in or the time is up, so that none is left for the next reader.
class HeldTerminal {
 public:
  explicit HeldTerminal(int fd) : fd_(fd) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_mask_);
  }
  ~HeldTerminal() {
    Restore();
    sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
  }
  HeldTerminal(const HeldTerminal&) = delete;
  HeldTerminal& operator=(const HeldTerminal&) = delete;

  bool Change(const termios& saved, const termios& changed) {
    saved_ = saved;
    changed_ = tcsetattr(fd_, TCSANOW, &changed) == 0;
    return changed_;
  }
  void Restore() {
    if (changed_ && ForegroundOf(fd_)) tcsetattr(fd_, TCSANOW, &saved_);
    changed_ = false;
  }
  // Whether a signal came that the program did not hold before.
  bool SignalHeld() const {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      if (sigismember(&pending, signal_number) == 1 &&
          sigismember(&previous_mask_, signal_number) != 1 && Acts(signal_number)) {
        return true;
      }
    }
    return false;
  }

 private:
  int fd_;
  sigset_t previous_mask_{};
  termios saved_{};
  bool changed_ = false;
};

int Key(const termios& settings, int index) {
  const cc_t key = settings.c_cc[index];
  return key == _POSIX_VDISABLE ? -1 : key;
}

bool Flag(tcflag_t flags, tcflag_t flag) { return (flags & flag) != 0; }

EditingKeys EditingKeysOf(const termios& settings) {
  EditingKeys keys;
  const tcflag_t local = settings.c_lflag;
  keys.canonical = Flag(local, ICANON);
  keys.erase = Key(settings, VERASE);
  keys.kill = Key(settings, VKILL);
  keys.end_of_file = Key(settings, VEOF);
  keys.end_of_line = Key(settings, VEOL);
  if (Flag(local, IEXTEN)) {
    keys.word_erase = Key(settings, VWERASE);
#ifdef VEOL2
    keys.end_of_line2 = Key(settings, VEOL2);
#endif
#ifdef VLNEXT
    keys.literal_next = Key(settings, VLNEXT);
#endif
#ifdef VREPRINT
    keys.reprint = Key(settings, VREPRINT);
#endif
  }
#ifdef IUTF8
  keys.utf8 = Flag(settings.c_iflag, IUTF8);
#endif
#ifdef __linux__
  keys.alnum_words = true;
#elif defined(ALTWERASE)
  keys.alnum_words = Flag(local, ALTWERASE);
#endif
  keys.echo.keys = Flag(local, ECHO);
  keys.echo.line_end = Flag(local, ECHONL);
  keys.echo.erase = Flag(local, ECHOE);
  keys.echo.kill_line_end = Flag(local, ECHOK);
#ifdef ECHOKE
  keys.echo.kill_erase = Flag(local, ECHOKE);
#endif
#ifdef ECHOCTL
  keys.echo.control = Flag(local, ECHOCTL);
#endif
  return keys;
}

int Waiting(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

// Whether a whole line or an end of file waits to be read: what a read in canonical mode
// would give without waiting.
bool LineWaits(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) > 0;
}

class PosixWidthProbe : public WidthProbe {
 public:
  PosixWidthProbe(int fd, bool own_fd, bool asks_input, std::unique_ptr<runtime::ByteSink> screen)
      : fd_(fd), own_fd_(own_fd), asks_input_(asks_input), screen_(std::move(screen)) {}
  ~PosixWidthProbe() override {
    if (own_fd_) close(fd_);
  }
  PosixWidthProbe(const PosixWidthProbe&) = delete;
  PosixWidthProbe& operator=(const PosixWidthProbe&) = delete;

  bool AsksInput() const override { return asks_input_; }

  std::optional<ProbeReply> TryNow(std::string_view request, const AfterAnswers& after) override {
    if (!ForegroundOf(fd_)) return std::nullopt;
    HeldTerminal held(fd_);
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) return std::nullopt;
    const bool canonical = (settings.c_lflag & ICANON) != 0;
    if (canonical ? LineWaits(fd_) : Waiting(fd_) > 0) return std::nullopt;
    termios quiet = settings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    if (!held.Change(settings, quiet)) return std::nullopt;
    // Out of canonical mode a line partly typed counts too: it is the dialogue's, but nobody
    // else's to take.
    if (!asks_input_ && Waiting(fd_) > 0) return std::nullopt;

    ProbeReply reply;
    const bool sent = WriteAll(*screen_, request);
    if (sent) Await(held, reply);
    held.Restore();
    // With the settings back, so that output held at the terminal holds nothing else.
    if (sent) WriteAll(*screen_, after(reply.answers));
    reply.editing = EditingKeysOf(settings);
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0) reply.columns = size.ws_col;
    return reply;
  }

 private:
  // The terminal out of canonical mode, with the signals held, as the wait reads it.
  class Answering : public AnsweringTerminal {
   public:
    Answering(int fd, const HeldTerminal& held) : fd_(fd), held_(held) {}
    Clock::time_point Now() override { return Clock::now(); }
    bool SignalWaits() override { return held_.SignalHeld(); }
    bool Read(std::chrono::milliseconds timeout, std::string& bytes) override {
      pollfd entry{fd_, POLLIN, 0};
      const int ready = poll(&entry, 1, static_cast<int>(timeout.count()));
      if (ready < 0) return errno == EINTR;
      if (ready == 0) return true;
      if ((entry.revents & POLLIN) == 0) return false;
      char chunk[256];
      const ssize_t count = read(fd_, chunk, sizeof chunk);
      if (count < 0) return errno == EINTR || errno == EAGAIN;
      if (count == 0) return false;
      bytes.append(chunk, static_cast<size_t>(count));
      return true;
    }

   private:
    int fd_;
    const HeldTerminal& held_;
  };

  // Reads the answers to the request sent.
  void Await(const HeldTerminal& held, ProbeReply& reply) {
    Answering terminal(fd_, held);
    AwaitAnswers(terminal, reply.answers, reply.keys);
  }

  int fd_;
  bool own_fd_;
  bool asks_input_;
  std::unique_ptr<runtime::ByteSink> screen_;  // standard output, never closed here
};

}  // namespace

std::unique_ptr<WidthProbe> OpenWidthProbe(bool reads_input) {
  if (!TerminalCanAnswer()) return nullptr;
  std::unique_ptr<runtime::ByteSink> screen =
      runtime::OpenOutputSink(runtime::OutputStream::kOutput);
  if (screen == nullptr) return nullptr;
  if (IsTerminal(StandardStream::kInput) &&
      SameTerminal(StandardStream::kInput, StandardStream::kOutput)) {
    return std::make_unique<PosixWidthProbe>(STDIN_FILENO, false, reads_input, std::move(screen));
  }
  // /dev/tty is the controlling terminal, which standard output is when it belongs to this
  // session.
  if (!IsControllingTerminal(StandardStream::kOutput)) return nullptr;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixWidthProbe>(fd, true, false, std::move(screen));
}

}  // namespace terminal
