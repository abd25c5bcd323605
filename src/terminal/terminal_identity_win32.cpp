/*
 * Tells consoles from other standard streams by asking Win32 about the stream's handle, looked up
 * afresh on each call; questions about a controlling terminal or returned keys get a fixed no or
 * zero.
 */
#include <windows.h>

#include "terminal/terminal_identity.h"

namespace terminal {
namespace {

HANDLE Handle(StandardStream stream) {
  switch (stream) {
    case StandardStream::kInput:
      return GetStdHandle(STD_INPUT_HANDLE);
    case StandardStream::kOutput:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case StandardStream::kError:
      break;
  }
  return GetStdHandle(STD_ERROR_HANDLE);
}

// GetStdHandle gives null when the process has no such stream and INVALID_HANDLE_VALUE when it
// fails.
bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

bool IsCharacterDevice(StandardStream stream) {
  const HANDLE handle = Handle(stream);
  // NUL passes here too, though GetConsoleMode fails on it in IsTerminal.
  return IsUsable(handle) && GetFileType(handle) == FILE_TYPE_CHAR;
}

bool IsTerminal(StandardStream stream) {
  const HANDLE handle = Handle(stream);
  DWORD mode = 0;
  return IsUsable(handle) && GetConsoleMode(handle, &mode);
}

// A process has one console at most.
bool SameTerminal(StandardStream a, StandardStream b) { return IsTerminal(a) && IsTerminal(b); }

TypedEcho EchoOf(StandardStream input) {
  const HANDLE handle = Handle(input);
  DWORD mode = 0;
  if (!IsUsable(handle) || !GetConsoleMode(handle, &mode)) return {};
  const bool echoes = (mode & ENABLE_ECHO_INPUT) != 0;
  // One flag governs keys and line ends alike, unlike POSIX with its separate ECHONL; when_read
  // stays true even with echo off.
  return {echoes, echoes, true};
}

bool IsControllingTerminal(StandardStream) { return false; }

bool GivesKeysBack(StandardStream) { return false; }

size_t ReturnKeys(StandardStream, std::string_view) { return 0; }

}  // namespace terminal
