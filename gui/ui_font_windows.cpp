#include "gui/ui_font.h"

namespace tessaly {

// Windows' default family already draws Japanese with fitting metrics.
std::string resolve_empty_font_family(Tcl_Interp*) { return {}; }

}  // namespace tessaly
