/*
 * Never opens a probe: null comes back whatever the glyph or input.
 */
#include "runtime/width_probe.h"

namespace runtime::terminal {

std::unique_ptr<WidthProbe> OpenWidthProbe(std::string_view, bool) { return nullptr; }

}  // namespace runtime::terminal
