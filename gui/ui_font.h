// The family that the program's texts are drawn in. Every font of the
// program is made by program_font, with a size and the program's family;
// the toolkit's default family would fall back, for Japanese, to fonts with
// tall lines (X11) or other metrics (Windows), and the main window's panels
// (whose heights are in lines) would not match the design. So the family is
// resolved to a Japanese font whose metrics fit the layout: on X11 an
// installed one, to which fontconfig maps the empty family; on Windows the
// IPA Gothic font shipped beside the program, loaded for this process alone.
// UI thread only; call once after Tk_Init, before any window is built.
//
// Implemented by gui/ui_font_x11.cpp and gui/ui_font_windows.cpp
// (resolve_empty_font_family); the rest is shared (gui/ui_font.cpp).
#pragma once

#include <tcl.h>

#include <string>

#include "gui/tcl_layer.h"

namespace tessaly {

// Makes fonts with an empty family use the resolved family, and gives Tk's
// named default fonts (TkDefaultFont and the others that labels, dialogs and
// text areas use) the same family, keeping their sizes. Returns the family
// chosen, or "" when the toolkit's default stays (other platforms, or no
// suitable font installed).
std::string resolve_empty_font_family(Tcl_Interp* interp);

// A font of the program's family at `size` points, bold when asked. Its
// family is empty where the toolkit maps the empty family (X11).
tcl::obj program_font(int size, bool bold = false);

// Whether a widget sized in text units at 96 dpi comes out at the designed
// size: on X11, not on Windows, whose Tk pads buttons otherwise.
bool text_units_give_design_sizes();

// Gives Tk's named default fonts `family`, keeping their sizes, and makes
// program_font name `family` where `name_it` (the toolkit cannot map the
// empty family itself). For the platform files.
void use_font_family(Tcl_Interp* interp, const std::string& family, bool name_it);

}  // namespace tessaly
