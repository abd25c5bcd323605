#include "runtime/descriptor_stream_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace runtime {
namespace {

// Waits until a descriptor handed over non-blocking is ready again.
void AwaitReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

ReadOutcome DescriptorSource::Read(char* data, size_t capacity) {
  for (;;) {
    const ssize_t count = read(fd_, data, capacity);
    if (count >= 0) return {static_cast<size_t>(count), 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      AwaitReady(fd_, POLLIN);
      continue;
    }
    return {0, errno};
  }
}

bool DescriptorSource::Ready() {
  pollfd entry{fd_, POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&entry, 1, 0)) < 0 && errno == EINTR) {
  }
  return ready != 0;
}

WriteOutcome DescriptorSink::Write(const char* data, size_t size) {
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
    return {done, errno};
  }
  return {done, 0};
}

int32_t DescriptorSink::Close() { return close(fd_) == 0 ? 0 : errno; }

}  // namespace runtime
