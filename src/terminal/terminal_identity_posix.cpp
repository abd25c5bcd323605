#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "terminal/terminal_identity.h"

namespace terminal {
namespace {

int Descriptor(StandardStream stream) {
  switch (stream) {
    case StandardStream::kInput:
      return STDIN_FILENO;
    case StandardStream::kOutput:
      return STDOUT_FILENO;
    case StandardStream::kError:
      break;
  }
  return STDERR_FILENO;
}

}  // namespace

bool IsCharacterDevice(StandardStream stream) { return IsTerminal(stream); }

bool IsTerminal(StandardStream stream) { return isatty(Descriptor(stream)) == 1; }

bool SameTerminal(StandardStream a, StandardStream b) {
  if (IsControllingTerminal(a) && IsControllingTerminal(b)) return true;
  struct stat first {};
  struct stat second {};
  return fstat(Descriptor(a), &first) == 0 && fstat(Descriptor(b), &second) == 0 &&
         S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

TypedEcho EchoOf(StandardStream input) {
  termios settings{};
  if (tcgetattr(Descriptor(input), &settings) != 0) return {};
  const bool keys = (settings.c_lflag & ECHO) != 0;
  return {keys, keys || (settings.c_lflag & ECHONL) != 0, false};
}

bool IsControllingTerminal(StandardStream stream) {
  const pid_t session = tcgetsid(Descriptor(stream));
  return session != -1 && session == getsid(0);
}

}  // namespace terminal
