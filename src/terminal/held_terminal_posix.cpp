/*
 * Blocks signals around a change of a terminal's settings and undoes both in reverse order. The
 * constructor saves the caller's mask, Change records the settings to return to, and GiveBack
 * builds on those. The destructor restores settings before the mask, since a signal let through
 * first could end or stop the process with the terminal still changed.
 */
#include "terminal/held_terminal_posix.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace terminal {
namespace {

// A signal that does something when it is let through; one that would be discarded (ignored,
// or ignored by default) does not end the wait.
bool Acts(int signal_number) {
  struct sigaction action {};
  if (sigaction(signal_number, nullptr, &action) != 0) return true;
  if (action.sa_handler == SIG_IGN) return false;
  if (action.sa_handler != SIG_DFL) return true;
  return signal_number != SIGCHLD && signal_number != SIGWINCH && signal_number != SIGURG &&
         signal_number != SIGCONT;
}

}  // namespace

bool ForegroundOf(int fd) { return tcgetpgrp(fd) == getpgrp(); }

HeldTerminal::HeldTerminal(int fd) : fd_(fd) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous_mask_);
}

HeldTerminal::~HeldTerminal() {
  Restore();
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

bool HeldTerminal::Change(const termios& saved, const termios& changed) {
  saved_ = saved;
  changed_ = tcsetattr(fd_, TCSANOW, &changed) == 0;
  return changed_;
}

size_t HeldTerminal::GiveBack(std::string_view keys) {
  if (keys.empty() || !ForegroundOf(fd_)) return 0;
  termios giving = saved_;
  giving.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  giving.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ICRNL);
  if (tcsetattr(fd_, TCSANOW, &giving) != 0) return 0;
  // Marked again so that Restore undoes the flags cleared here, even after an earlier Restore.
  changed_ = true;
  size_t given = 0;
#ifdef TIOCSTI
  for (const char key : keys) {
    // Stops at the first refusal, so the count describes a prefix of the keys: 2 means the first
    // two went back.
    if (ioctl(fd_, TIOCSTI, &key) != 0) break;
    ++given;
  }
#endif
  return given;
}

void HeldTerminal::Restore() {
  if (changed_ && ForegroundOf(fd_)) tcsetattr(fd_, TCSANOW, &saved_);
  changed_ = false;
}

bool HeldTerminal::SignalHeld() const {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    // A signal blocked in the saved mask stays blocked after the destructor, so it would not act
    // then.
    if (sigismember(&pending, signal_number) == 1 &&
        sigismember(&previous_mask_, signal_number) != 1 && Acts(signal_number)) {
      return true;
    }
  }
  return false;
}

size_t ReturnKeysTo(int fd, std::string_view keys) {
  if (keys.empty()) return 0;
  HeldTerminal held(fd);
  termios settings{};
  // Setting the settings to themselves alters nothing; it fills saved_, which GiveBack needs.
  if (tcgetattr(fd, &settings) != 0 || !held.Change(settings, settings)) return 0;
  return held.GiveBack(keys);
}

}  // namespace terminal
