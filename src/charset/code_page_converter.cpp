/*
 * Opens a converter by name and hands it out only if plain ASCII survives it. The table of known
 * sets is asked first, then the platform, and what the platform opens is probed with real
 * conversions. The verdict is written on every path, and the converter is null unless that verdict
 * is kSupported.
 */
#include "charset/code_page_converter.h"

#include "charset/known_charsets.h"

namespace charset {
namespace {

// Characters whose conversion tells whether a set shifts state: "あ", "┌", the half-width "ｱ".
constexpr std::string_view kShiftProbes[] = {"\x82\xA0", "\x84\xA1", "\xB1"};

}  // namespace

bool IsAsciiCompatible(CodePageConverter& converter) {
  std::string out;
  for (int byte = 0x20; byte <= 0x7E; ++byte) {
    const std::string character(1, static_cast<char>(byte));
    out.clear();
    if (!converter.Convert(character, out) || out != character) return false;
  }
  for (const std::string_view line_end : {"\r", "\n"}) {
    out.clear();
    if (!converter.Convert(line_end, out) || out != line_end) return false;
  }
  for (const std::string_view character : kShiftProbes) {
    out.clear();
    // The result is ignored on purpose: a set without this character appends nothing and passes,
    // and only a shift byte in the output counts against it.
    converter.Convert(character, out);
    if (out.find_first_of("\x1b\x0e\x0f") != std::string::npos) return false;
    // ASCII right after it must still be itself.
    out.clear();
    if (!converter.Convert("A", out) || out != "A") return false;
  }
  return true;
}

std::unique_ptr<CodePageConverter> OpenConverter(std::string_view name, SetSupport* support) {
  SetSupport verdict = SetSupport::kSupported;
  const std::optional<KnownCharset> known = FindKnownCharset(name);
  std::unique_ptr<CodePageConverter> converter;
  // The table's word is final here, so such a set is refused without opening a platform converter.
  if (known && !known->ascii_one_byte) {
    verdict = SetSupport::kAsciiNotOneByte;
  } else if (converter = OpenPlatformConverter(name); converter == nullptr) {
    verdict = known ? SetSupport::kNotOnThisSystem : SetSupport::kUnknown;
  } else if (!IsAsciiCompatible(*converter)) {
    verdict = SetSupport::kAsciiNotOneByte;
    converter.reset();
  }
  if (support != nullptr) *support = verdict;
  return converter;
}

}  // namespace charset
