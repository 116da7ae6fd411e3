#include "gui/dialog_texts.h"

namespace tessaly {

// Tk on Windows shows the system's own message box and choosers, which
// speak the system's language.
void use_japanese_dialog_texts(Tcl_Interp*) {}

}  // namespace tessaly
