// The reference writer: sends a given number of bytes from a ready buffer to standard output,
// in pieces of the size the program delivers. With --widen it first widens a pipe on standard
// output to 1 MiB, as the program does.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "--widen") == 0) fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
  static char buffer[64 * 1024];
  std::memset(buffer, 'x', sizeof buffer);
  long long left = std::atoll(argv[1]);
  while (left > 0) {
    const size_t size =
        left < static_cast<long long>(sizeof buffer) ? static_cast<size_t>(left) : sizeof buffer;
    const ssize_t written = write(STDOUT_FILENO, buffer, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return 1;
    left -= written;
  }
  return 0;
}
