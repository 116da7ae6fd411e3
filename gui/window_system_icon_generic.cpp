/*
 * Turns down every icon file, leaving the window system untouched.
 */
#include "gui/window_system_icon.h"

namespace tessaly {

// Neither argument is read, so null is fine.
bool set_window_system_icon(Tcl_Interp*, const char*) { return false; }

}  // namespace tessaly
