#pragma once

#include <cstddef>
#include <string_view>

// Which standard stream is a terminal, and which of them are one. Each platform has its own
// file.
namespace terminal {

enum class StandardStream { kInput, kOutput, kError };

// Whether the stream is a character device: a console, whose cursor the program keeps at a line
// start where it matters.
bool IsCharacterDevice(StandardStream stream);

// Whether the stream is a terminal or console that a person reads or types at, shown in its
// own character set.
bool IsTerminal(StandardStream stream);

// Whether two standard streams are one terminal: on POSIX the controlling terminal on both
// (/dev/tty stands for it too), or the same character device.
bool SameTerminal(StandardStream a, StandardStream b);

// What a terminal shows of what is typed on it.
struct TypedEcho {
  bool keys = false;       // the keys, as they are typed
  bool line_end = false;   // a new line at a line end
  bool when_read = false;  // a line only when the program reads it, as a console does
};
TypedEcho EchoOf(StandardStream input);

// Whether the stream is the terminal that controls this process's session (never on Windows).
bool IsControllingTerminal(StandardStream stream);

// Whether keys can be given back to the input of the stream's terminal, as far as the system
// tells before trying: not on a system without a way to, one that refuses it (Linux's
// dev.tty.legacy_tiocsti at 0 without CAP_SYS_ADMIN), or a terminal other than the one that
// controls the session; never on Windows.
bool GivesKeysBack(StandardStream stream);

// Gives keys that the program took from the stream's terminal and did not read back to its
// input, for its next reader, with its echo off meanwhile so that the reader shows them; where
// GivesKeysBack says they can go. How many went back.
size_t ReturnKeys(StandardStream stream, std::string_view keys);

}  // namespace terminal
