#include "terminal/width_probe.h"

namespace terminal {

std::unique_ptr<WidthProbe> OpenWidthProbe(bool) { return nullptr; }

}  // namespace terminal
