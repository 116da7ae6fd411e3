// The program's icon where the window system reads icon files itself
// (Windows). Tk gives the toplevels' window class its icon when the first
// toplevel maps; the default set before that shows in the main window's
// title bar and task-bar button from its first frame, which the photos of
// set_default_icon, handed over once the window has shown, cannot do there.
// On X11 nothing is set here: the photos serve. UI thread only.
//
// Implemented by gui/window_system_icon_generic.cpp (nothing set) and
// gui/window_system_icon_windows.cpp.
#pragma once

#include <tcl.h>

namespace tessaly {

// Sets `icon_file` as the default icon of every toplevel ("wm iconbitmap .
// -default"); call before "." is first mapped. False when the window system
// takes no icon file or refused this one: the photos still follow.
bool set_window_system_icon(Tcl_Interp* interp, const char* icon_file);

}  // namespace tessaly
