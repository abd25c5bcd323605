// The POSIX terminal: its character set from the locale, converted into with iconv, and the
// width it gives ambiguous characters, asked of the terminal itself.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/byte_stream.h"
#include "runtime/charset_name.h"
#include "runtime/os.h"
#include "runtime/terminal_answers.h"
#include "runtime/terminal_charset.h"
#include "runtime/terminal_rendering.h"

namespace runtime::terminal {
namespace {

// iconv_open's failure is the value -1 as a handle.
bool IsIconvFailure(iconv_t cd) {
  return cd == reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// Converts with iconv into the target set, and into UTF-32 for the code point.
class IconvCharset : public TerminalCharset {
 public:
  IconvCharset(iconv_t to_target, iconv_t to_unicode)
      : to_target_(to_target), to_unicode_(to_unicode) {}
  ~IconvCharset() override {
    iconv_close(to_target_);
    iconv_close(to_unicode_);
  }
  IconvCharset(const IconvCharset&) = delete;
  IconvCharset& operator=(const IconvCharset&) = delete;

  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    unsigned char unit[4];
    if (Run(to_unicode_, character, reinterpret_cast<char*>(unit), sizeof unit) != sizeof unit) {
      return std::nullopt;
    }
    const char32_t code_point = char32_t{unit[0]} | char32_t{unit[1]} << 8 |
                                char32_t{unit[2]} << 16 | char32_t{unit[3]} << 24;
    char converted[16];
    const size_t size = Run(to_target_, character, converted, sizeof converted);
    if (size == 0) return std::nullopt;
    out.append(converted, size);
    return code_point;
  }

 private:
  // The bytes written for the whole character, or 0 when it does not convert.
  static size_t Run(iconv_t cd, std::string_view character, char* out, size_t capacity) {
    char* in = const_cast<char*>(character.data());
    size_t in_left = character.size();
    char* next = out;
    size_t out_left = capacity;
    if (iconv(cd, &in, &in_left, &next, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      return 0;
    }
    return static_cast<size_t>(next - out);
  }

  iconv_t to_target_;
  iconv_t to_unicode_;
};

// The set the locale names for the terminal: from the installed locale, else from the name of
// the first of LC_ALL, LC_CTYPE and LANG that is set; empty when none is named.
std::string LocaleCharset() {
  std::string name;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    name = nl_langinfo(CODESET);
    static_cast<void>(std::setlocale(LC_CTYPE, "C"));
  } else {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') {
        name = CharsetOfLocaleName(value);
        break;
      }
    }
  }
  return NamesNoCharset(name) ? std::string() : name;
}

bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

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

struct ProbeOutcome {
  int ambiguous_width = 1;
  std::string typed;         // bytes typed while the probe waited
  bool all_answered = true;  // whether the sentinel's answer came
  AnswerReader answers;      // its state, for answers that come late
};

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

// A standard output that is a terminal, shown in `charset`: measured for its ambiguous width
// when it can answer. Fills in what the input needs to know of the probe.
struct TerminalProbe {
  int ambiguous_width = 1;
  bool probed_input = false;  // standard input is the terminal that was probed
  ProbeOutcome outcome;
};

TerminalProbe ProbeStandardOutput(TerminalCharset& charset, bool reads_input) {
  TerminalProbe probe;
  std::string glyph;
  if (!charset.Convert("\x84\xA1", glyph) || !TerminalCanAnswer()) return probe;  // "┌"
  int answer_fd = -1;
  bool own_fd = false;
  if (isatty(STDIN_FILENO) == 1 && SameTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    answer_fd = STDIN_FILENO;
  } else {
    // /dev/tty is the controlling terminal, which standard output is when it belongs to this
    // session (a descriptor of /dev/tty itself names no particular terminal to compare).
    if (tcgetsid(STDOUT_FILENO) != getsid(0)) return probe;
    answer_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (answer_fd < 0) return probe;
    own_fd = true;
  }
  const bool reads_that_terminal = reads_input && !own_fd;
  int waiting = 0;
  const bool may_probe =
      ForegroundOf(answer_fd) &&
      (reads_that_terminal || (ioctl(answer_fd, FIONREAD, &waiting) == 0 && waiting == 0));
  if (may_probe) {
    probe.outcome = Probe(STDOUT_FILENO, answer_fd, glyph);
    probe.ambiguous_width = probe.outcome.ambiguous_width;
    probe.probed_input = reads_that_terminal;
  }
  if (own_fd) close(answer_fd);
  return probe;
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

}  // namespace

constexpr const char* kCodePage932 = "CP932";

std::unique_ptr<TerminalCharset> OpenConverter(std::string_view name) {
  if (name.empty()) return nullptr;
  const iconv_t to_unicode = iconv_open("UTF-32LE", kCodePage932);
  if (IsIconvFailure(to_unicode)) return nullptr;
  iconv_t to_target = iconv_open(std::string(name).c_str(), kCodePage932);
  if (IsIconvFailure(to_target)) {
    to_target = iconv_open(ComparableCharsetName(name).c_str(), kCodePage932);
  }
  if (IsIconvFailure(to_target)) {
    iconv_close(to_unicode);
    return nullptr;
  }
  auto charset = std::make_unique<IconvCharset>(to_target, to_unicode);
  if (!IsAsciiCompatible(*charset)) return nullptr;
  return charset;
}

bool IsWritableCharset(std::string_view name) {
  return IsShiftJisFamily(name) || OpenConverter(name) != nullptr;
}

Streams OpenStreams(const Request& request) {
  Streams streams;
  streams.output = os::OpenOutputSink(os::OutputStream::kOutput);
  streams.error = os::OpenOutputSink(os::OutputStream::kError);
  streams.output_is_console = streams.output != nullptr && IsTerminal(STDOUT_FILENO);
  streams.error_is_console = streams.error != nullptr && IsTerminal(STDERR_FILENO);
  std::unique_ptr<ByteSource> input = os::OpenStandardInput();
  streams.input_echoed_on_output = input != nullptr && streams.output_is_console &&
                                   IsTerminal(STDIN_FILENO) &&
                                   SameTerminal(STDIN_FILENO, STDOUT_FILENO);

  // The set each output is shown in: the one asked for, else a terminal's own (UTF-8 where its
  // locale names none or one that cannot be used); pipes and files get the bytes unchanged.
  const auto charset_for = [&request](bool is_terminal) -> std::unique_ptr<TerminalCharset> {
    if (!request.charset.empty()) {
      return IsShiftJisFamily(request.charset) ? nullptr : OpenConverter(request.charset);
    }
    if (!is_terminal) return nullptr;
    const std::string name = LocaleCharset();
    if (IsShiftJisFamily(name)) return nullptr;
    std::unique_ptr<TerminalCharset> charset = OpenConverter(name);
    return charset != nullptr ? std::move(charset) : OpenConverter("UTF-8");
  };

  int ambiguous_width = 1;
  if (std::unique_ptr<TerminalCharset> charset = charset_for(streams.output_is_console)) {
    if (streams.output_is_console && request.measure) {
      TerminalProbe probe = ProbeStandardOutput(*charset, request.reads_input);
      ambiguous_width = probe.ambiguous_width;
      if (probe.probed_input && input != nullptr) {
        const bool late = !probe.outcome.all_answered;
        input =
            std::make_unique<ProbedTerminalSource>(std::move(input), std::move(probe.outcome.typed),
                                                   late ? &probe.outcome.answers : nullptr);
      }
    }
    streams.output = std::make_unique<RenderingSink>(std::move(streams.output), std::move(charset),
                                                     ambiguous_width);
  }
  if (streams.error != nullptr) {
    if (std::unique_ptr<TerminalCharset> charset = charset_for(streams.error_is_console)) {
      // Standard error measures nothing of its own: it shares standard output's terminal, or
      // takes one column.
      const bool shares = streams.output_is_console && streams.error_is_console &&
                          SameTerminal(STDOUT_FILENO, STDERR_FILENO);
      streams.error = std::make_unique<RenderingSink>(std::move(streams.error), std::move(charset),
                                                      shares ? ambiguous_width : 1);
    }
  }
  streams.input = std::move(input);
  return streams;
}

}  // namespace runtime::terminal
