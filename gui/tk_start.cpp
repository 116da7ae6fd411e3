#include "gui/tk_start.h"

#include <tk.h>

#include "gui/display_scale.h"
#include "gui/tcl_layer.h"
#include "gui/ui_font.h"

namespace tessaly {

started_tk start_tk(const char* argv0, const char* name) {
  Tcl_FindExecutable(argv0);
  Tcl_Interp* interp = Tcl_CreateInterp();
  // Tk takes the application's name from argv0; the program reads its own
  // arguments, so Tk gets none to parse.
  if (name != nullptr) {
    Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(name, -1), TCL_GLOBAL_ONLY);
  }
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    std::string failure = Tcl_GetStringResult(interp);
    Tcl_DeleteInterp(interp);
    return {nullptr, failure};
  }
  tcl::remember_ui_thread();
  take_display_scale(interp);
  resolve_empty_font_family(interp);
  return {interp, {}};
}

}  // namespace tessaly
