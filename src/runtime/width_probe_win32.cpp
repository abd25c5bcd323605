#include "runtime/width_probe.h"

namespace runtime::terminal {

std::optional<ProbeOutcome> ProbeAmbiguousWidth(std::string_view, bool) { return std::nullopt; }

}  // namespace runtime::terminal
