// The POSIX probe: the terminal is asked through standard input when that is the terminal
// standard output shows, else through /dev/tty when standard output is the controlling terminal.
// While it waits for the answers, and afterwards while answers are still owed, the terminal is
// out of canonical mode and echoes nothing, and every signal is held, so that whatever happens
// the settings go back before a signal acts. Keys that are to go back to the terminal's input
// go with TIOCSTI, with its echo off.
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
#include "terminal/held_terminal_posix.h"
#include "terminal/line_editor.h"
#include "terminal/width_probe.h"

namespace terminal {
namespace {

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
  PosixWidthProbe(int fd, bool own_fd, bool asks_input, bool reads_input, bool gives_back,
                  std::unique_ptr<runtime::ByteSink> screen)
      : fd_(fd),
        own_fd_(own_fd),
        asks_input_(asks_input),
        reads_input_(reads_input),
        gives_back_(gives_back),
        screen_(std::move(screen)),
        terminal_(*this) {}
  ~PosixWidthProbe() override {
    held_.reset();
    if (own_fd_) close(fd_);
  }
  PosixWidthProbe(const PosixWidthProbe&) = delete;
  PosixWidthProbe& operator=(const PosixWidthProbe&) = delete;

  bool AsksInput() const override { return asks_input_; }
  bool GivesBack() const override { return gives_back_; }
  AnsweringTerminal& Owing() override { return terminal_; }
  void Show(std::string_view shown) override { WriteAll(shown); }
  int32_t ScreenFailure() const override { return screen_failure_; }

  std::optional<ProbeReply> TryNow(std::string_view request, AnswerReader answers,
                                   const AfterAnswers& after) override {
    if (held_ != nullptr || !ForegroundOf(fd_)) return std::nullopt;
    held_ = std::make_unique<HeldTerminal>(fd_);
    std::optional<ProbeReply> reply = Ask(request, std::move(answers), after);
    // Let go of all but a terminal that owes answers: the settings back, then the signals.
    if (!reply || !reply->owing) held_.reset();
    return reply;
  }

  size_t GiveBack(std::string_view keys) override {
    const std::unique_ptr<HeldTerminal> held = std::move(held_);
    return held != nullptr ? held->GiveBack(keys) : ReturnKeysTo(fd_, keys);
  }

 private:
  // Writes through the sink of standard output, which waits while it cannot take more (a
  // descriptor handed over non-blocking, or output held by Ctrl+S) and finishes short writes;
  // the first failure is kept for the output to report.
  bool WriteAll(std::string_view bytes) {
    if (bytes.empty()) return true;
    const int32_t error = screen_->Write(bytes.data(), bytes.size()).error;
    if (screen_failure_ == 0) screen_failure_ = error;
    return error == 0;
  }

  std::optional<ProbeReply> Ask(std::string_view request, AnswerReader answers,
                                const AfterAnswers& after) {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) return std::nullopt;
    const bool canonical = (settings.c_lflag & ICANON) != 0;
    if (canonical ? LineWaits(fd_) : Waiting(fd_) > 0) return std::nullopt;
    termios quiet = settings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // A signal key held meanwhile flushes nothing: a write waiting for room on a
    // pseudo-terminal whose output the flush emptied is never woken (Linux), and with the signal
    // held it would wait for ever.
    quiet.c_lflag |= NOFLSH;
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    if (!held_->Change(settings, quiet)) return std::nullopt;
    // Out of canonical mode a line partly typed counts too: it is the dialogue's, but nobody
    // else's to take.
    if (!asks_input_ && Waiting(fd_) > 0) return std::nullopt;

    ProbeReply reply;
    reply.answers = std::move(answers);
    reply.editing = EditingKeysOf(settings);
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0) reply.columns = size.ws_col;
    const bool sent = WriteAll(request);
    reply.asked_at = AnsweringTerminal::Clock::now();
    const bool readable =
        sent && AwaitAnswers(terminal_, reply.answers, reply.keys, /*to_the_bound=*/!reads_input_);
    // A run that reads its input goes on while the answers owed come, as the reading for them
    // finds them; a signal waiting has waited for them already.
    reply.owing = readable && reads_input_ && !reply.answers.AttributesSeen() &&
                  AnsweringTerminal::Clock::now() < reply.asked_at + kAnswerBound &&
                  !held_->SignalHeld();
    if (reply.owing) {
      WriteAll(after(reply.answers));
      return reply;
    }
    if (!asks_input_) {
      // Nothing more comes: what is held as the start of an answer was typed.
      if (reply.answers.AttributesSeen()) reply.answers.Release(reply.keys);
      held_->GiveBack(reply.keys);
      reply.keys.clear();
    }
    held_->Restore();
    // With the settings back, so that output held at the terminal holds nothing else.
    if (sent) WriteAll(after(reply.answers));
    return reply;
  }

  // The terminal out of canonical mode, with the signals held, as the wait reads it.
  class Answering : public AnsweringTerminal {
   public:
    explicit Answering(const PosixWidthProbe& probe) : probe_(probe) {}
    Clock::time_point Now() override { return Clock::now(); }
    bool SignalWaits() override { return probe_.held_ != nullptr && probe_.held_->SignalHeld(); }
    bool Read(std::chrono::milliseconds timeout, std::string& bytes, bool* input_waits) override {
      pollfd entries[2] = {{probe_.fd_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      const nfds_t watched = input_waits != nullptr ? 2 : 1;
      const int ready = poll(entries, watched, static_cast<int>(timeout.count()));
      if (ready < 0) return errno == EINTR;
      if (ready == 0) return true;
      if (input_waits != nullptr && entries[1].revents != 0) *input_waits = true;
      if ((entries[0].revents & POLLIN) == 0) return entries[0].revents == 0;
      char chunk[256];
      const ssize_t count = read(probe_.fd_, chunk, sizeof chunk);
      if (count < 0) return errno == EINTR || errno == EAGAIN;
      if (count == 0) return false;
      bytes.append(chunk, static_cast<size_t>(count));
      return true;
    }

   private:
    const PosixWidthProbe& probe_;
  };

  int fd_;
  bool own_fd_;
  bool asks_input_;
  bool reads_input_;
  bool gives_back_;
  std::unique_ptr<runtime::ByteSink> screen_;  // standard output, never closed here
  int32_t screen_failure_ = 0;
  // While the wait, and the answers owed after it: the signals and the settings held.
  std::unique_ptr<HeldTerminal> held_;
  Answering terminal_;
};

}  // namespace

bool TerminalAnswers() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::unique_ptr<WidthProbe> OpenWidthProbe(ProbeRoute route, bool reads_input, bool gives_back) {
  std::unique_ptr<runtime::ByteSink> screen =
      runtime::OpenOutputSink(runtime::OutputStream::kOutput);
  if (screen == nullptr) return nullptr;
  if (route == ProbeRoute::kInput) {
    return std::make_unique<PosixWidthProbe>(STDIN_FILENO, false, reads_input, reads_input,
                                             gives_back, std::move(screen));
  }
  // /dev/tty is the controlling terminal, which standard output is.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixWidthProbe>(fd, true, false, reads_input, gives_back,
                                           std::move(screen));
}

}  // namespace terminal
