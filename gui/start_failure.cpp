#include "gui/start_failure.h"

#include <tk.h>

#include <cstdio>

#include "gui/tcl_layer.h"
#include "gui/tk_start.h"

namespace tessaly {

void report_start_failure(const char* argv0, Tcl_Interp* interp, const std::string& why,
                          const std::string& more) {
  std::fprintf(stderr, "tessaly: %s\n%s", why.c_str(), more.c_str());
  std::fflush(stderr);
  if (!display_for_messages()) return;
  Tcl_Interp* own = nullptr;
  if (interp == nullptr) {
    // Before Tk has started (a wrong argument, a conf folder that cannot be
    // made): Tk for the box alone, as the program's own, which a display
    // that cannot be opened refuses.
    const started_tk tk = start_tk(argv0, "tessaly");
    if (tk.interp == nullptr) return;
    interp = own = tk.interp;
  }
  if (Tk_MainWindow(interp) != nullptr) {
    tcl::run(interp, {"wm", "withdraw", "."});
    // The box waits in the event loop; nothing else of the program runs.
    (void)tcl::call(interp, {"tk_messageBox", "-title", "Tessaly", "-icon", "error", "-type", "ok",
                             "-message", why, "-detail", more});
  }
  if (own != nullptr) Tcl_DeleteInterp(own);
}

}  // namespace tessaly
