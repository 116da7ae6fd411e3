// The end of the program when its display or session goes away under it
// (the X server gone or restarted, a forwarded display lost; on Windows the
// user logging off): the temporary files of the writes in progress are
// removed and the program ends at once with status 1, instead of aborting
// on the workers that are still running. UI thread, once, after Tk_Init.
//
// Implemented by gui/session_end_x11.cpp and gui/session_end_windows.cpp.
#pragma once

#include <tcl.h>

namespace tessaly {

void end_cleanly_when_session_ends(Tcl_Interp* interp);

}  // namespace tessaly
