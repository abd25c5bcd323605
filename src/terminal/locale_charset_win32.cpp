/*
 * Turns the console's output code page, or the ANSI one where standard output is no terminal, into
 * a character set name: LocaleCharsetName makes 1252 "cp1252".
 */
#include <windows.h>

#include "charset/code_pages_win32.h"
#include "terminal/locale_charset.h"
#include "terminal/terminal_identity.h"

namespace terminal {

std::string TerminalCharsetName() {
  return GetConsoleOutputCP() == charset::kProgramCodePage ? "CP932" : "UTF-8";
}

std::string LocaleCharsetName() {
  const UINT code_page = IsTerminal(StandardStream::kOutput) ? GetConsoleOutputCP() : GetACP();
  return "cp" + std::to_string(code_page);
}

}  // namespace terminal
