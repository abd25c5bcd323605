/*
 * Reduces character set names to one spelling for comparison and cuts the set's name out of a
 * locale's name. NamesNoCharset compares reduced names, so its own list must be written in reduced
 * form.
 */
#include "charset/charset_name.h"

#include <algorithm>

namespace charset {

std::string ComparableCharsetName(std::string_view name) {
  std::string comparable;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    comparable += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return comparable;
}

std::string_view CharsetOfLocaleName(std::string_view locale) {
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = locale.substr(dot + 1);
  // Without an "@", find gives npos and substr keeps everything after the dot.
  return rest.substr(0, rest.find('@'));
}

bool NamesNoCharset(std::string_view name) {
  static constexpr std::string_view kAscii[] = {"", "ANSIX3.41968", "ASCII", "USASCII"};
  const std::string comparable = ComparableCharsetName(name);
  return std::find(std::begin(kAscii), std::end(kAscii), comparable) != std::end(kAscii);
}

}  // namespace charset
