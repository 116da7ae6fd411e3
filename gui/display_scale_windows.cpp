#include <windows.h>

#include "gui/display_scale.h"

namespace tessaly {

// The program declares itself aware of the system's density (its manifest),
// so Windows reports that density as the screen's own, and Tk sizes fonts
// and text units from it: no density of the desktop's own is needed here.
std::optional<double> desktop_dpi(Tcl_Interp*) { return std::nullopt; }

// The frame of an ordinary overlapped window, as Windows draws it at the
// system's density.
frame_extents window_frame() {
  RECT outer{0, 0, 0, 0};
  if (!AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0)) return {};
  return {static_cast<int>(-outer.left), static_cast<int>(-outer.top),
          static_cast<int>(outer.right), static_cast<int>(outer.bottom)};
}

}  // namespace tessaly
