// The start-up reference: a static hello-world from the same toolchain.
#include <unistd.h>

int main() { return write(STDOUT_FILENO, "hello\n", 6) == 6 ? 0 : 1; }
