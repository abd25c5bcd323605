/*
 * Starts an Xvfb process and waits until it answers a client, under a file lock that test
 * processes share. The constructor makes up to three attempts: an attempt reads the display's name
 * from a pipe, then checks it with an xdotool call. The destructor takes the same lock to end the
 * server.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "process.h"

namespace terminal_test {
namespace {

using Clock = std::chrono::steady_clock;

// Held while a server starts or ends: a lock on one file that every test shares.
class StartLock {
 public:
  StartLock() {
    const char* base = std::getenv("TMPDIR");
    const std::string path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                             "/bracket-terminal-xvfb.lock";
    // An flock lasts while any copy of its descriptor is open, so O_CLOEXEC keeps a started
    // program from holding it on.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;
  ~StartLock() {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_ = -1;
};

// The display the X server writes to `fd` once it takes clients; empty when it writes none.
std::string ReadDisplay(int fd) {
  std::string number;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    // The short wait lets the loop look at the deadline even when nothing arrives.
    if (poll(&entry, 1, 100) <= 0) continue;
    char buffer[64];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    number.append(buffer, static_cast<size_t>(count));
  }
  // Without its newline the number may be cut short, so it counts as none; "7\n" becomes ":7".
  if (number.find('\n') == std::string::npos) return "";
  number.erase(number.find('\n'));
  number.insert(number.begin(), ':');
  return number;
}

}  // namespace

XServer::XServer(const std::string& log) : log_(log) {
  const StartLock lock;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (Start()) return;
    // Drops the failed process first, since the assignment in Start would build the new one before
    // destroying the old.
    process_.reset();
  }
  throw std::runtime_error("Xvfb did not start; it wrote: " + e2e::ReadFile(log_));
}

XServer::~XServer() {
  const StartLock lock;
  // Reset here, while the lock is held: members are destroyed only after the body's locals, when
  // the lock is already released.
  process_.reset();
}

bool XServer::Start() {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // -displayfd: the server picks a free display and names it once it takes clients.
  process_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp"},
      std::vector<std::string>{}, log_, "", ready[1]);
  // With this copy of the write end closed, ReadDisplay meets end of file if the server exits
  // early, instead of waiting out its 30 seconds.
  close(ready[1]);
  display_ = ReadDisplay(ready[0]);
  close(ready[0]);
  if (display_.empty()) return false;
  e2e::RunOptions options;
  options.locale = {"DISPLAY=" + display_};
  options.timeout = std::chrono::seconds(60);
  return e2e::RunCommand({"xdotool", "getdisplaygeometry"}, options).exit_code == 0;
}

}  // namespace terminal_test
