/*
 * Owns an iconv descriptor and converts one character per call through a small local buffer. The
 * handle value -1 marks an object that owns nothing, which is how a moved-from object avoids a
 * second close.
 */
#include "charset/iconv_conversion_posix.h"

#include <utility>

namespace charset {
namespace {

// iconv_open's failure, and a conversion given up, is the value -1 as a handle.
iconv_t NoConversion() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

std::optional<IconvConversion> IconvConversion::Open(const std::string& to,
                                                     const std::string& from) {
  const iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == NoConversion()) return std::nullopt;
  return IconvConversion(cd);
}

IconvConversion::IconvConversion(IconvConversion&& other) noexcept
    : cd_(std::exchange(other.cd_, NoConversion())) {}

// The swap leaves this object's old descriptor in `other`, whose destructor closes it.
IconvConversion& IconvConversion::operator=(IconvConversion&& other) noexcept {
  std::swap(cd_, other.cd_);
  return *this;
}

IconvConversion::~IconvConversion() {
  if (cd_ != NoConversion()) iconv_close(cd_);
}

bool IconvConversion::ConvertCharacter(std::string_view character, std::string& out) {
  // Room for any one character in any set iconv knows.
  char converted[16];
  // iconv's parameter is a pointer to non-const char, though it only reads the input.
  char* in = const_cast<char*>(character.data());
  size_t in_left = character.size();
  char* next = converted;
  size_t out_left = sizeof converted;
  if (iconv(cd_, &in, &in_left, &next, &out_left) == static_cast<size_t>(-1) || in_left != 0 ||
      next == converted) {
    // Puts the descriptor back in its initial state, so a half-read character cannot affect the
    // next call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return false;
  }
  out.append(converted, static_cast<size_t>(next - converted));
  return true;
}

}  // namespace charset
