// The family that the program's texts are drawn in. Every font of the
// program names an empty family and a size, so that the toolkit's default
// family applies; on X11 that default falls back, for Japanese, to fonts with
// tall lines, and the main window's panels (whose heights are in lines)
// outgrow the window. So on X11 the empty family is resolved to an installed
// Japanese font whose metrics fit the layout. Elsewhere nothing changes.
// UI thread only; call once after Tk_Init, before any window is built.
#pragma once

#include <tcl.h>

#include <string>

namespace tessaly {

// Makes fonts with an empty family use the resolved family, and gives Tk's
// named default fonts (TkDefaultFont and the others that labels, dialogs and
// text areas use) the same family, keeping their sizes. Returns the family
// chosen, or "" when the toolkit's default stays (other platforms, or no
// suitable font installed).
std::string resolve_empty_font_family(Tcl_Interp* interp);

}  // namespace tessaly
