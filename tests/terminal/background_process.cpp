/*
 * Forks and executes a command beside the tests and tracks it by one process id, which is -1 once
 * the child has been reaped. Running() both polls and reaps, and Stop(), which the destructor
 * calls, asks it before each signal. A separate helper searches PATH.
 */
#include "background_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "process.h"

namespace terminal_test {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& command,
                                     const std::vector<std::string>& environment,
                                     const std::string& log, const std::string& input,
                                     int inherited_fd) {
  int feed[2] = {-1, -1};
  // Close-on-exec drops the child's own copies of both ends; with the write end still open there,
  // it would never see its input end. The dup2 copy on standard input does not inherit the flag.
  if (!input.empty() && pipe2(feed, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv = e2e::Argv(command);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A group of its own: a Ctrl+C meant for the tests does not reach it, and it outlives no one
    // by accident, for the test ends it by its id.
    setpgid(0, 0);
    const int in = input.empty() ? open("/dev/null", O_RDONLY) : feed[0];
    dup2(in, STDIN_FILENO);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (inherited_fd >= 0) fcntl(inherited_fd, F_SETFD, 0);
    e2e::ResetSignals();
    e2e::SetEnvironment(environment);
    execvp(argv[0], argv.data());
    // Skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  if (!input.empty()) {
    close(feed[0]);
    size_t done = 0;
    // A write may take only part of the input, so each round resumes at `done`.
    while (done < input.size()) {
      const ssize_t count = write(feed[1], input.data() + done, input.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<size_t>(count);
    }
    close(feed[1]);
  }
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

bool BackgroundProcess::Running() {
  if (pid_ < 0) return false;
  int status = 0;
  // Forgetting the id once reaped keeps Stop() from signalling an unrelated process that reuses
  // it.
  if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
  return pid_ >= 0;
}

void BackgroundProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (Running() && Clock::now() < deadline) usleep(10000);
  if (!Running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty entries are skipped: "/a::/b" looks in /a and /b only.
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace terminal_test
