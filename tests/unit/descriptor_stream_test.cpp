// The descriptor sink on a real pipe, its writes interrupted by a real signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "runtime/descriptor_stream_posix.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> signalled{false};
void NoteSignal(int /*signal_number*/) { signalled = true; }

// The thread's line of /proc: where it sleeps, the system call it is in; -1 when it runs.
long BlockedIn(long thread_id) {
  const std::string task = "/proc/self/task/" + std::to_string(thread_id);
  std::ifstream stat(task + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] != 'S') {
    return -1;
  }
  std::ifstream syscall(task + "/syscall");
  long number = -1;
  if (!(syscall >> number)) return -1;
  return number;
}

// Waits until the thread sleeps in a write, seen so twice in a row; false after 30 s.
bool AwaitBlockedInWrite(long thread_id) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  int seen = 0;
  while (Clock::now() < deadline) {
    seen = BlockedIn(thread_id) == SYS_write ? seen + 1 : 0;
    if (seen == 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Fills the pipe until it holds no more; returns what it wrote.
std::string Fill(int write_end) {
  const int flags = fcntl(write_end, F_GETFL);
  fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  std::string written;
  const std::string chunk(4096, 'f');
  for (;;) {
    const ssize_t count = write(write_end, chunk.data(), chunk.size());
    if (count <= 0) break;
    written.append(chunk, 0, static_cast<size_t>(count));
  }
  fcntl(write_end, F_SETFL, flags);
  return written;
}

// A signal whose handler is installed without SA_RESTART ends a blocking write that has taken
// nothing with EINTR, and one that has taken part of the bytes early: either way the sink writes
// on until every byte is in the pipe, in order. The signal comes while the writer sleeps in a
// write on a full pipe, the first write (the pipe filled before) or a later one (after the write
// filled it).
TEST(DescriptorSinkTest, WriteInterruptedByASignalGoesOn) {
  std::ifstream own("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/syscall");
  if (!own) GTEST_SKIP() << "no /proc/self/task/*/syscall to see the writer sleep in its write";
  struct Case {
    const char* name;
    bool filled;  // the pipe full before the write
  };
  const Case cases[] = {{"EINTR", true}, {"short write", false}};
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string before = c.filled ? Fill(ends[1]) : "";
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    signalled = false;
    std::atomic<long> writer_id{0};
    runtime::WriteOutcome outcome{0, -1};
    std::thread writer([&] {
      writer_id = syscall(SYS_gettid);
      runtime::DescriptorSink sink(ends[1]);
      outcome = sink.Write(bytes.data(), bytes.size());
      sink.Close();
    });
    while (writer_id == 0) std::this_thread::yield();
    const bool blocked = AwaitBlockedInWrite(writer_id);
    EXPECT_TRUE(blocked) << "the writer never slept in a write";
    pthread_kill(writer.native_handle(), SIGUSR1);
    // The pipe is read only once the handler has run: the write it ended has returned by then.
    while (blocked && !signalled) std::this_thread::yield();
    std::string read_back;
    char buffer[65536];
    for (;;) {
      const ssize_t count = read(ends[0], buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      read_back.append(buffer, static_cast<size_t>(count));
    }
    writer.join();
    close(ends[0]);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.written, bytes.size());
    EXPECT_EQ(read_back.size(), before.size() + bytes.size());
    EXPECT_TRUE(read_back == before + bytes) << "the bytes arrived changed or out of order";
  }
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
