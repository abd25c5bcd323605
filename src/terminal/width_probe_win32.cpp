#include "terminal/width_probe.h"

namespace terminal {

std::unique_ptr<WidthProbe> OpenWidthProbe(std::string_view, bool) { return nullptr; }

}  // namespace terminal
