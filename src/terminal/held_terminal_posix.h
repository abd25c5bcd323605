#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

// A POSIX terminal whose settings the program changes, with every signal held meanwhile, and
// the keys given back to its input (TIOCSTI).
namespace terminal {

// Whether the program is in the foreground of the terminal at `fd`.
bool ForegroundOf(int fd);

// Owns what is changed of a terminal: every signal that can be blocked is held from its start,
// and the terminal's settings once they are changed. Every way out puts the settings back (while
// the program is in the terminal's foreground; in the background they are another's to set),
// then lets the held signals act: a Ctrl+C or Ctrl+Z typed during the probe's wait acts once the
// answers are in or the time is up, so that none is left for the next reader.
class HeldTerminal {
 public:
  explicit HeldTerminal(int fd);
  ~HeldTerminal();
  HeldTerminal(const HeldTerminal&) = delete;
  HeldTerminal& operator=(const HeldTerminal&) = delete;

  // Sets `changed`, to put `saved` back at the end; whether it took.
  bool Change(const termios& saved, const termios& changed);
  // Gives keys back to the terminal's input, the terminal in canonical mode as it was saved but
  // with its echo off, so that the keys are edited as they would have been and not shown; the
  // input's mapping of line ends is off, those keys having been mapped when they were typed.
  // Returns how many went back.
  size_t GiveBack(std::string_view keys);
  void Restore();
  // Whether a signal came that the program did not hold before.
  bool SignalHeld() const;

 private:
  int fd_;
  sigset_t previous_mask_{};
  termios saved_{};
  bool changed_ = false;
};

// Gives keys back to the input of the terminal at `fd`, as it stands, holding it as above
// meanwhile; how many went back.
size_t ReturnKeysTo(int fd, std::string_view keys);

}  // namespace terminal
