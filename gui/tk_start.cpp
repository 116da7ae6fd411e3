#include "gui/tk_start.h"

#include <tk.h>

#include "gui/dialog_texts.h"
#include "gui/display_scale.h"
#include "gui/tcl_layer.h"
#include "gui/ui_font.h"

namespace tessaly {
namespace {

// Tk presses a focused button with Space only; Enter (and the keypad's)
// presses it too, in the program's windows and in Tk's dialogs alike. The
// break keeps a dialog's own Enter binding on its window from pressing the
// button a second time.
void press_focused_button_on_enter(Tcl_Interp* interp) {
  for (const char* key : {"<Return>", "<KP_Enter>"}) {
    tcl::run(interp, {"bind", "Button", key, "tk::ButtonInvoke %W; break"});
    tcl::run(interp, {"bind", "TButton", key, "ttk::button::activate %W; break"});
  }
}

}  // namespace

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
  use_japanese_dialog_texts(interp);
  press_focused_button_on_enter(interp);
  return {interp, {}};
}

}  // namespace tessaly
