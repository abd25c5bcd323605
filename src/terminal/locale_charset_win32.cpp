#include <windows.h>

#include "charset/code_pages_win32.h"
#include "terminal/locale_charset.h"

namespace terminal {

std::string TerminalCharsetName() {
  return GetConsoleOutputCP() == charset::kProgramCodePage ? "CP932" : "UTF-8";
}

}  // namespace terminal
