#include "gui/display_scale.h"

namespace tessaly {

// The program declares itself aware of the system's density (its manifest),
// so Windows reports that density as the screen's own, and Tk sizes fonts
// and text units from it: no density of the desktop's own is needed here.
std::optional<double> desktop_dpi(Tcl_Interp*) { return std::nullopt; }

}  // namespace tessaly
