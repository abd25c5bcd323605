#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "charset/charset_name.h"
#include "terminal/locale_charset.h"

namespace terminal {

// From the installed locale, read without touching the program's own; else from the name of
// the first of LC_ALL, LC_CTYPE and LANG that is set, for a locale that is not installed.
std::string TerminalCharsetName() {
  std::string name;
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    name = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
  } else {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') {
        name = charset::CharsetOfLocaleName(value);
        break;
      }
    }
  }
  return charset::NamesNoCharset(name) ? std::string() : name;
}

std::string LocaleCharsetName() {
  const std::string name = TerminalCharsetName();
  return name.empty() ? "ASCII" : name;
}

}  // namespace terminal
