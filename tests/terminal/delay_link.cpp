// delay_link: a slow link between a terminal and a shell, for the real-terminal tests.
//
//   delay_link [--delay=SECONDS] [--hold=answers|link] [--log=FILE] -- COMMAND [ARG...]
//
// Runs COMMAND on a pseudo-terminal of its own and copies bytes between it and this program's
// terminal (standard input and output, put in raw mode meanwhile), keeping the window size.
// `--hold=answers` (the default) holds only the terminal's answers (CSI ... R, CSI ? ... c, with
// ESC [, 0x9B or C2 9B) for the delay, as a terminal slow to answer does, while keys pass at
// once; `--hold=link` delays every byte both ways, in order, as a slow network does. The log
// gets one line an event, so that a test can wait for them: `asked` for each cursor-position or
// device-attributes request that COMMAND writes, `held` for each answer the terminal sends,
// `passed` when that answer reaches COMMAND. Exits with COMMAND's exit code (128 + the signal
// that ended it).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t window_changed = 0;

void OnWindowChange(int) { window_changed = 1; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "delay_link: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(125);
}

// Writes every byte, retrying EINTR; false when the other side is gone.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

class Log {
 public:
  explicit Log(const std::string& path) {
    if (!path.empty()) fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (!path.empty() && fd_ < 0) Fail("cannot open " + path);
  }
  // One line a write, so that a reader never sees half of one.
  void Note(std::string_view event) const {
    if (fd_ >= 0) WriteAll(fd_, std::string(event) + "\n");
  }

 private:
  int fd_ = -1;
};

// Bytes on their way, each chunk with the time it may go.
struct Due {
  Clock::time_point at;
  std::string bytes;
  bool answer = false;  // a whole answer of the terminal, noted when it passes
};

// A piece of what the terminal sent: keys, or one whole answer.
struct Piece {
  std::string bytes;
  bool answer = false;
};

// Splits what the terminal sends into answers and everything else (keys), in order, as it
// comes: a sequence still open at the end of a read waits for the next one, or for a pause.
class AnswerScanner {
 public:
  void Take(char byte, std::vector<Piece>* pieces) {
    const auto value = static_cast<unsigned char>(byte);
    if (open_.empty()) {
      if (value == 0x1B || value == 0x9B || value == 0xC2) {
        open_ += byte;
      } else {
        Keys(std::string(1, byte), pieces);
      }
      return;
    }
    const auto first = static_cast<unsigned char>(open_[0]);
    const bool introduced = (first == 0x1B && open_.size() >= 2) || first == 0x9B ||
                            (first == 0xC2 && open_.size() >= 2);
    if (!introduced) {
      // The second byte decides: ESC [ and C2 9B introduce a sequence, anything else does not.
      if ((first == 0x1B && byte == '[') || (first == 0xC2 && value == 0x9B)) {
        open_ += byte;
        return;
      }
      Flush(pieces);
      Take(byte, pieces);
      return;
    }
    if (value >= 0x20 && value <= 0x3F && open_.size() < kLongest) {
      open_ += byte;  // a parameter or intermediate byte
      return;
    }
    if (value >= 0x40 && value <= 0x7E) {
      open_ += byte;
      if (IsAnswer(open_)) {
        pieces->push_back({open_, true});
        open_.clear();
      } else {
        Flush(pieces);  // a key's sequence, such as an arrow
      }
      return;
    }
    Flush(pieces);
    Take(byte, pieces);
  }

  // What is still open is keys: the sequence ended otherwise, or a pause came (a lone Escape).
  void Flush(std::vector<Piece>* pieces) {
    Keys(open_, pieces);
    open_.clear();
  }
  bool Open() const { return !open_.empty(); }

 private:
  static constexpr size_t kLongest = 256;

  static void Keys(const std::string& bytes, std::vector<Piece>* pieces) {
    if (bytes.empty()) return;
    if (pieces->empty() || pieces->back().answer) pieces->push_back({});
    pieces->back().bytes += bytes;
  }

  // A cursor-position report (digits and semicolons, then R) or device attributes (? first,
  // then digits and semicolons, then c).
  static bool IsAnswer(const std::string& sequence) {
    const size_t start = static_cast<unsigned char>(sequence[0]) == 0x9B ? 1 : 2;
    std::string_view parameters(sequence.data() + start, sequence.size() - start - 1);
    const char final_byte = sequence.back();
    if (final_byte == 'c') {
      if (!parameters.starts_with('?')) return false;
      parameters.remove_prefix(1);
    } else if (final_byte != 'R') {
      return false;
    }
    return parameters.find_first_not_of("0123456789;") == std::string_view::npos;
  }

  std::string open_;
};

// Counts the requests for answers in what the command writes, across reads.
class RequestCounter {
 public:
  int Count(std::string_view chunk) {
    std::string text = carried_ + std::string(chunk);
    int found = 0;
    for (std::string_view request : {std::string_view("\x1b[6n"), std::string_view("\x1b[c")}) {
      for (size_t at = text.find(request); at != std::string::npos;
           at = text.find(request, at + 1)) {
        // One carried over was counted with the read it ended in.
        if (at + request.size() > carried_.size()) ++found;
      }
    }
    carried_ = text.substr(text.size() > 3 ? text.size() - 3 : 0);
    return found;
  }

 private:
  std::string carried_;
};

struct Options {
  std::chrono::milliseconds delay{1300};
  bool whole_link = false;
  std::string log;
  std::vector<std::string> command;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: delay_link [--delay=SECONDS] [--hold=answers|link] [--log=FILE] -- "
               "COMMAND [ARG...]\n");
  std::exit(125);
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.starts_with("--delay=")) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[i] + 8, &end);
      if (end == argv[i] + 8 || *end != '\0' || seconds < 0) Usage();
      options.delay = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    } else if (arg == "--hold=answers") {
      options.whole_link = false;
    } else if (arg == "--hold=link") {
      options.whole_link = true;
    } else if (arg.starts_with("--log=")) {
      options.log = std::string(arg.substr(6));
    } else {
      Usage();
    }
  }
  for (; i < argc; ++i) options.command.emplace_back(argv[i]);
  if (options.command.empty()) Usage();
  return options;
}

void CopyWindowSize(int from, int to) {
  winsize size{};
  if (ioctl(from, TIOCGWINSZ, &size) == 0) ioctl(to, TIOCSWINSZ, &size);
}

int MillisecondsUntil(Clock::time_point at) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  const Log log(options.log);

  termios outer{};
  const bool outer_is_terminal = tcgetattr(STDIN_FILENO, &outer) == 0;
  winsize size{};
  const bool has_size = ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0;
  int master = -1;
  int slave = -1;
  // The command's terminal starts with the settings and size of this one, as ssh's does.
  if (openpty(&master, &slave, nullptr, outer_is_terminal ? &outer : nullptr,
              has_size ? &size : nullptr) != 0) {
    Fail("openpty");
  }
  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : options.command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(slave);

  if (outer_is_terminal) {
    termios raw = outer;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  struct sigaction on_change {};
  on_change.sa_handler = OnWindowChange;
  sigemptyset(&on_change.sa_mask);
  sigaction(SIGWINCH, &on_change, nullptr);
  sigset_t unblocked;
  sigset_t window_change;
  sigemptyset(&window_change);
  sigaddset(&window_change, SIGWINCH);
  sigprocmask(SIG_BLOCK, &window_change, &unblocked);

  AnswerScanner scanner;
  RequestCounter requests;
  std::deque<Due> to_command;   // the terminal's keys and answers
  std::deque<Due> to_terminal;  // the command's output
  Clock::time_point last_key = Clock::now();
  bool terminal_open = true;
  bool command_open = true;
  const auto queue = [&](std::deque<Due>& line, std::string bytes, bool answer, bool held) {
    if (bytes.empty()) return;
    const Clock::time_point at = held ? Clock::now() + options.delay : Clock::now();
    if (answer) log.Note("held");
    line.push_back({at, std::move(bytes), answer});
  };
  // Sends what is due. Held answers may be overtaken by keys, so each is sent at its own time;
  // on the whole link everything keeps its order.
  const auto send_due = [&](std::deque<Due>& line, int fd) {
    const Clock::time_point now = Clock::now();
    for (auto it = line.begin(); it != line.end();) {
      if (it->at > now) {
        if (options.whole_link) break;
        ++it;
        continue;
      }
      if (!WriteAll(fd, it->bytes)) {
        if (fd == master) command_open = false;
        if (fd == STDOUT_FILENO) terminal_open = false;
      }
      if (it->answer) log.Note("passed");
      it = line.erase(it);
    }
  };

  // Until the command's side closes and what it wrote has reached the terminal, or the terminal
  // is gone.
  while (terminal_open && (command_open || !to_terminal.empty())) {
    Clock::time_point next = Clock::now() + std::chrono::hours(1);
    for (const std::deque<Due>* line : {&to_command, &to_terminal}) {
      for (const Due& due : *line) next = std::min(next, due.at);
    }
    if (scanner.Open()) next = std::min(next, last_key + std::chrono::milliseconds(100));
    pollfd fds[2] = {{terminal_open ? STDIN_FILENO : -1, POLLIN, 0},
                     {command_open ? master : -1, POLLIN, 0}};
    // SIGWINCH is let in only while ppoll waits, so that it always ends the wait.
    const int wait = MillisecondsUntil(next);
    const timespec timeout{wait / 1000, (wait % 1000) * 1000000L};
    const int ready = ppoll(fds, 2, &timeout, &unblocked);
    if (ready < 0 && errno != EINTR) Fail("poll");
    // A new window size reaches the command before the keys that came after it.
    if (window_changed != 0) {
      window_changed = 0;
      CopyWindowSize(STDIN_FILENO, master);
    }
    char buffer[4096];
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count > 0) {
        std::vector<Piece> pieces;
        for (ssize_t i = 0; i < count; ++i) scanner.Take(buffer[i], &pieces);
        last_key = Clock::now();
        for (Piece& piece : pieces) {
          queue(to_command, std::move(piece.bytes), piece.answer,
                piece.answer || options.whole_link);
        }
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        terminal_open = false;
      }
    }
    if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count > 0) {
        const std::string_view chunk(buffer, static_cast<size_t>(count));
        for (int n = requests.Count(chunk); n > 0; --n) log.Note("asked");
        queue(to_terminal, std::string(chunk), false, options.whole_link);
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        command_open = false;  // EIO: nothing has the command's terminal open any more
      }
    }
    if (scanner.Open() && Clock::now() - last_key >= std::chrono::milliseconds(100)) {
      std::vector<Piece> pieces;
      scanner.Flush(&pieces);
      for (Piece& piece : pieces)
        queue(to_command, std::move(piece.bytes), false, options.whole_link);
    }
    if (command_open) send_due(to_command, master);
    if (terminal_open) send_due(to_terminal, STDOUT_FILENO);
  }

  if (outer_is_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &outer);
  close(master);
  if (!terminal_open) kill(child, SIGHUP);  // as a terminal that hangs up
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
