#include "terminal/width_probe.h"

namespace terminal {

// A console is measured on its cursor instead.
bool TerminalAnswers() { return false; }

std::unique_ptr<WidthProbe> OpenWidthProbe(ProbeRoute, bool, bool) { return nullptr; }

}  // namespace terminal
