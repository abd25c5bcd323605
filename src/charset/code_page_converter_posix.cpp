// Conversion with iconv: into the target set, and into UTF-32 for the code point.
#include <string>
#include <utility>

#include "charset/charset_name.h"
#include "charset/code_page_converter.h"
#include "charset/iconv_conversion_posix.h"
#include "charset/known_charsets.h"

namespace charset {
namespace {

constexpr const char* kCodePage932Name = "CP932";

class IconvConverter : public CodePageConverter {
 public:
  IconvConverter(IconvConversion to_target, IconvConversion to_unicode)
      : to_target_(std::move(to_target)), to_unicode_(std::move(to_unicode)) {}

  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    std::string unit;
    if (!to_unicode_.ConvertCharacter(character, unit) || unit.size() != 4) return std::nullopt;
    const auto byte = [&unit](size_t i) { return char32_t{static_cast<unsigned char>(unit[i])}; };
    const char32_t code_point = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (!to_target_.ConvertCharacter(character, out)) return std::nullopt;
    return code_point;
  }

 private:
  IconvConversion to_target_;
  IconvConversion to_unicode_;
};

}  // namespace

std::unique_ptr<CodePageConverter> OpenPlatformConverter(std::string_view name) {
  if (name.empty()) return nullptr;
  std::optional<IconvConversion> to_unicode = IconvConversion::Open("UTF-32LE", kCodePage932Name);
  if (!to_unicode) return nullptr;
  // A set Windows has a code page for goes by iconv's name of it, so that every one of its names
  // writes what the Windows build writes; iconv is asked for any other name as it stands.
  const std::optional<KnownCharset> known = FindKnownCharset(name);
  std::optional<IconvConversion> to_target =
      IconvConversion::Open(std::string(known ? known->iconv_name : name), kCodePage932Name);
  if (!to_target && !known) {
    to_target = IconvConversion::Open(ComparableCharsetName(name), kCodePage932Name);
  }
  if (!to_target) return nullptr;
  return std::make_unique<IconvConverter>(std::move(*to_target), std::move(*to_unicode));
}

std::string_view WhereSetNamesAre() {
  return "The sets are named in 'man bracket'; 'iconv -l' lists the others this system has.";
}

}  // namespace charset
