// The main window "." (groot): its 14 labels and buttons and their
// handlers click_exit, click_e1, click_e2, click_e3, click_d2, click_manual,
// click_texte and click_dirpath, which become Tcl commands of those names.
// UI thread only.
#pragma once

#include <tcl.h>

#include <functional>
#include <string>

#include "cipher/key_parameters.h"

namespace tessaly {

// The backgrounds of the encryption and decryption panels, which a drag
// over them darkens for a while (gui/file_drop.cpp).
inline constexpr const char* encryption_panel_background = "#e6e6fa";
inline constexpr const char* decryption_panel_background = "#ffe4b5";

// Creates the widgets of "." in their order and routes the window's close
// request to click_exit. The flow buttons pass `key` to the flow entries.
// `end_program` runs when the user confirms the exit; the program's own
// ends the event loop, tests record the call instead.
void build_main_window(Tcl_Interp* interp, const key_parameters& key,
                       std::function<void()> end_program);

}  // namespace tessaly
