#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "terminal/held_terminal_posix.h"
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

// Whether the process has CAP_SYS_ADMIN (bit 21 of the effective set Linux shows), which lets
// it give keys to any terminal whatever the system's setting.
bool MayAdministerTerminals() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "CapEff:") {
      unsigned long long effective = 0;
      status >> std::hex >> effective;
      return ((effective >> 21) & 1) != 0;
    }
  }
  return false;
}

// Whether Linux refuses TIOCSTI to whoever lacks CAP_SYS_ADMIN (dev.tty.legacy_tiocsti at 0).
// A system without the setting keeps it allowed.
bool GivingBackSwitchedOff() {
  std::ifstream setting("/proc/sys/dev/tty/legacy_tiocsti");
  int allowed = 1;
  return setting >> allowed && allowed == 0;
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

// TIOCSTI works on the terminal that controls the session, and on any terminal with
// CAP_SYS_ADMIN, unless the system has no TIOCSTI or switched it off.
bool GivesKeysBack(StandardStream stream) {
#ifdef TIOCSTI
  if (MayAdministerTerminals()) return true;
  if (GivingBackSwitchedOff()) return false;
  return IsControllingTerminal(stream);
#else
  static_cast<void>(stream);
  return false;
#endif
}

size_t ReturnKeys(StandardStream stream, std::string_view keys) {
  if (keys.empty() || !GivesKeysBack(stream)) return 0;
  return ReturnKeysTo(Descriptor(stream), keys);
}

}  // namespace terminal
