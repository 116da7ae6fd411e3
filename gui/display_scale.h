// The display's scaling, taken once at start-up, and the placing of the
// program's windows by their 96-dpi figures (see window_geometry.h).
// UI thread only.
//
// desktop_dpi and window_frame are implemented by gui/display_scale_x11.cpp and
// gui/display_scale_windows.cpp; the rest is shared.
#pragma once

#include <tcl.h>

#include <optional>
#include <string>

#include "app/window_geometry.h"

namespace tessaly {

// The density that the desktop asks windows to be drawn at, in dots per
// inch, where it names one of its own: on X11 the Xft.dpi resource (as
// desktops set it and other toolkits honour it), on Windows the system DPI.
// nullopt when it names none; the screen's own density applies then.
std::optional<double> desktop_dpi(Tcl_Interp* interp);

// The room that the system's frame (title bar and borders) takes around a
// toplevel's contents, as far as it is known before the window is shown:
// Windows' standard frame; none on X11, where a window manager's frame is
// not known in advance (and Xvfb has none).
struct frame_extents {
  int left = 0, top = 0, right = 0, bottom = 0;
};
frame_extents window_frame();

// Call once after Tk_Init, before any font is used or window built: takes
// the desktop's density, else the screen's own; where it differs from the
// screen's, tells Tk (`tk scaling`), so that fonts in points and sizes in
// text units follow it; and sets the program's factor, density over 96.
// Returns the factor.
double take_display_scale(Tcl_Interp* interp);

// Gives the toplevel `window` its size, scaled, centred on its screen; a
// window larger than the screen starts at its top left corner.
void place_centred(Tcl_Interp* interp, const std::string& window, window_size design);

// How far each window of a cascade lies right of and below the one before,
// at 96 dpi: about a title bar's height, so that the one before shows its.
inline constexpr int cascade_step = 30;

// Gives the toplevel `window` its size, scaled, `steps` cascade steps right
// of and below the centred place; where it would run off the screen, it
// moves up and left as far as needed, as place_at's windows do.
void place_cascaded(Tcl_Interp* interp, const std::string& window, window_size design, int steps);

// Gives the toplevel `window` its size and place on the screen, both
// scaled; where the window, its frame included, would run off the screen,
// it moves up and left as far as needed (on_screen in
// app/window_geometry.h).
void place_at(Tcl_Interp* interp, const std::string& window, window_size design,
              window_position design_at);

}  // namespace tessaly
