/*
 * Runs Tk's own icon command on the UI thread; a Tcl error becomes false.
 */
#include "gui/tcl_layer.h"
#include "gui/window_system_icon.h"

namespace tessaly {

bool set_window_system_icon(Tcl_Interp* interp, const char* icon_file) {
  tcl::require_ui_thread();
  return tcl::call(interp, {"wm", "iconbitmap", ".", "-default", icon_file}).ok();
}

}  // namespace tessaly
