/*
 * Turns a failure into its report and writes it: BuildReport fills the template's five
 * placeholders in order, and ReportFailure sends the result, a line end and the check that ends
 * the statement.
 */
#include "dialogue/failure_report.h"

#include <array>

#include "runtime/os.h"
#include "runtime/statement_check.h"

namespace dialogue {
namespace {

std::string EightHexDigits(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Fills from the last digit back, so leading zeros stay: 0x1A2B gives "00001A2B".
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// Fills each %s and %p of the template in turn with the next value.
std::string FillTemplate(std::string_view pattern, const std::array<std::string_view, 5>& values) {
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A '%' before another character, at the very end, or once the values run out is copied as it
    // stands.
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'p') && next < values.size()) {
      text += values[next++];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace

std::string BuildReport(std::string_view class_name, std::string_view executable_name,
                        uint32_t location, std::string_view message) {
  const std::string location_text = EightHexDigits(location);
  // An empty message, or one that already ends in '.', gets no further stop.
  const std::string_view full_stop = !message.empty() && message.back() != '.' ? "." : "";
  // The array holds views, so location_text must stay a named local until the text is built.
  return FillTemplate(kReportTemplate,
                      {class_name, executable_name, location_text, message, full_stop});
}

void ReportFailure(runtime::TextOutput& output, const runtime::EInOutError& failure,
                   uint32_t location) {
  const std::string report = BuildReport(
      runtime::EInOutError::kClassName, runtime::ExecutableFileName(), location, failure.Message());
  runtime::WriteText(output, report, 0);
  runtime::WriteLineEnd(output);
  runtime::CheckIo();
}

}  // namespace dialogue
