// The reference writer: sends a given number of bytes to standard output in pieces of the size
// the program delivers, storing every byte of each piece before it writes it, as any writer
// that makes its output must: the floor for one thread that produces what it writes. With
// --widen it first widens a pipe on standard output to 1 MiB, as the program does.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "--widen") == 0) fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
  static char buffer[64 * 1024];
  long long left = std::atoll(argv[1]);
  unsigned char next = 0;
  while (left > 0) {
    const size_t size =
        left < static_cast<long long>(sizeof buffer) ? static_cast<size_t>(left) : sizeof buffer;
    for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>('0' + next++ % 10);
    size_t done = 0;
    while (done < size) {
      const ssize_t written = write(STDOUT_FILENO, buffer + done, size - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return 1;
      done += static_cast<size_t>(written);
    }
    left -= static_cast<long long>(size);
  }
  return 0;
}
