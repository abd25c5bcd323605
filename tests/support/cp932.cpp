/*
 * Wraps iconv so that tests can write their text in UTF-8 and compare it in another character set.
 * The conversions share Convert, which opens and closes a descriptor per call and throws when the
 * set is unknown or the text can't be converted; HasCharset lets a caller find out about the set
 * first.
 */
#include "cp932.h"

#include <iconv.h>

#include <stdexcept>

namespace testing_support {
namespace {

std::string Convert(const char* to, const char* from, std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  // Four output bytes per input byte plus four; the unused tail is cut off below by out_left.
  std::string result(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out = result.data();
  size_t out_left = result.size();
  const size_t rc = iconv(cd, &in, &in_left, &out, &out_left);
  // Closed before rc is looked at, so that the throw doesn't leak the descriptor.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv could not convert");
  result.resize(result.size() - out_left);
  return result;
}

}  // namespace

std::string InCharset(std::string_view utf8, const char* charset) {
  return Convert(charset, "UTF-8", utf8);
}

bool HasCharset(const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

std::string Cp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

std::string Utf8FromCp932(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

}  // namespace testing_support
