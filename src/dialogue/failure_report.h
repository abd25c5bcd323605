#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/in_out_error.h"
#include "runtime/text_output.h"

namespace dialogue {

// "%sがモジュール %s の %p で発生しました。" LF "%s%s": (class) occurred in module (name) at
// (location), then the message and its full stop.
inline constexpr std::string_view kReportTemplate =
    "%s\x82\xAA\x83\x82\x83\x57\x83\x85\x81\x5B\x83\x8B %s \x82\xCC %p "
    "\x82\xC5\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\n%s%s";

// The report's text without its line end. Values go in unchanged; none is read as a template.
std::string BuildReport(std::string_view class_name, std::string_view executable_name,
                        uint32_t location, std::string_view message);

// Writes the report of a failure that escaped the dialogue as one write statement, with its
// check. The location is the failure's offset in the loaded executable image.
void ReportFailure(runtime::TextOutput& output, const runtime::EInOutError& failure,
                   uint32_t location);

}  // namespace dialogue
