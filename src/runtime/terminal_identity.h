#pragma once

// Which standard stream is a terminal, and which of them are one. Each platform has its own
// file.
namespace runtime::terminal {

enum class StandardStream { kInput, kOutput, kError };

// Whether the stream is a character device, which takes each write statement as it ends.
bool IsCharacterDevice(StandardStream stream);

// Whether the stream is a terminal or console that a person reads or types at, shown in its
// own character set.
bool IsTerminal(StandardStream stream);

// Whether two standard streams are one terminal.
bool SameTerminal(StandardStream a, StandardStream b);

// Whether the stream is the terminal that controls this process's session (never on Windows).
bool IsControllingTerminal(StandardStream stream);

}  // namespace runtime::terminal
