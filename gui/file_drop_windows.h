// The two ways in which Windows hands files dropped on a window to it.
// accept_dropped_files takes the first and, where OLE cannot be started or
// the window cannot be registered, the second; the tests use both. Each
// works on the frame of the main window "." and wants `on_drop` to live as
// long as the program. UI thread only.
#pragma once

#include <tcl.h>

#include "gui/file_drop.h"

namespace tessaly {

// OLE drag and drop, as Explorer speaks it: the targets show the hover sign
// and answer "copy" while a drag of files is over them. False when OLE
// cannot be started or the window is registered already.
bool accept_drops_through_ole(Tcl_Interp* interp, const drop_receiver& on_drop);

// The older WM_DROPFILES message: the files arrive with the drop, with no
// hover sign. False when the frame cannot be found.
bool accept_drops_through_messages(Tcl_Interp* interp, const drop_receiver& on_drop);

}  // namespace tessaly
