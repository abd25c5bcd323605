/*
 * Names the set from the console's output code page; a failed query, 0, gives UTF-8.
 */
#include <windows.h>

#include "runtime/code_pages_win32.h"
#include "runtime/locale_charset.h"

namespace runtime::terminal {

std::string TerminalCharsetName() {
  return GetConsoleOutputCP() == os::kProgramCodePage ? "CP932" : "UTF-8";
}

}  // namespace runtime::terminal
