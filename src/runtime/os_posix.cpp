// The POSIX backend: file descriptors 0 and 1, errno codes, /proc/self/exe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/os.h"

// Set by the linker at the start of the image; the name is the linker's.
extern "C" char
    __executable_start;  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace runtime::os {
namespace {

constexpr int32_t kDiskFullCode = 101;

int32_t CodeForErrno(int error) { return error == ENOSPC ? kDiskFullCode : error; }

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A pipe holds 64 KiB by default, so that writer and reader take turns at it; with room for
// more they run side by side. Only ever grows a pipe, and a refusal changes nothing.
void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
  constexpr int kPipeSize = 1 << 20;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size >= 0 && size < kPipeSize) fcntl(fd, F_SETPIPE_SZ, kPipeSize);
#else
  (void)fd;
#endif
}

// Waits until a descriptor handed over non-blocking is ready again.
void AwaitReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ReadOutcome Read(char* data, size_t capacity) override {
    for (;;) {
      const ssize_t count = read(fd_, data, capacity);
      if (count >= 0) return {static_cast<size_t>(count), 0};
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitReady(fd_, POLLIN);
        continue;
      }
      return {0, CodeForErrno(errno)};
    }
  }

 private:
  int fd_;
};

class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  WriteOutcome Write(const char* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t count = write(fd_, data + done, size - done);
      if (count > 0) {
        done += static_cast<size_t>(count);
        continue;
      }
      if (count == 0) return {done, EIO};
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitReady(fd_, POLLOUT);
        continue;
      }
      return {done, CodeForErrno(errno)};
    }
    return {done, 0};
  }
  // Not retried on EINTR: the descriptor is gone either way.
  int32_t Close() override { return close(fd_) == 0 ? 0 : CodeForErrno(errno); }

 private:
  int fd_;
};

}  // namespace

// A reader that has gone then shows as a failed write (EPIPE) rather than ending the process.
void PrepareProcess() { static_cast<void>(signal(SIGPIPE, SIG_IGN)); }

std::unique_ptr<ByteSource> OpenStandardInput() {
  if (!IsOpen(STDIN_FILENO)) return nullptr;
  return std::make_unique<DescriptorSource>(STDIN_FILENO);
}

StandardOutputHandle OpenStandardOutput() {
  if (!IsOpen(STDOUT_FILENO)) return {nullptr, false};
  WidenPipe(STDOUT_FILENO);
  return {std::make_unique<DescriptorSink>(STDOUT_FILENO), isatty(STDOUT_FILENO) == 1};
}

LineRule ConsoleLineRule() { return LineRule::kCrOrLf; }

std::string ExecutableFileName() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return "bracket";
  std::string full(path, static_cast<size_t>(length));
  // The link of a file deleted while it runs names it with this suffix; a file that really is
  // called so is still there.
  constexpr std::string_view kDeleted = " (deleted)";
  struct stat status {};
  if (full.ends_with(kDeleted) && stat(full.c_str(), &status) != 0) {
    full.resize(full.size() - kDeleted.size());
  }
  return full.substr(full.find_last_of('/') + 1);
}

uint32_t ImageOffset(const void* code_address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code_address) -
                               reinterpret_cast<uintptr_t>(&__executable_start));
}

FileErrorCodes PlatformFileErrorCodes() { return {ENOENT, ENAMETOOLONG, EMFILE, EACCES}; }

}  // namespace runtime::os
