// Files dropped on the main window. The shared part says which widgets take
// files, what a drop on each starts and how a target shows that it will
// accept; a platform file makes those widgets accept drops (the tkdnd
// extension on X11, the shell's drop interface on Windows) and hands every
// drop to `on_drop`. UI thread only.
//
// accept_dropped_files is implemented by gui/file_drop_x11.cpp and
// gui/file_drop_windows.cpp; the rest is shared (gui/file_drop.cpp).
#pragma once

#include <tcl.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/handed_files.h"

namespace tessaly {

struct drop_target {
  const char* widget;  // a widget of the main window, such as ".btn3"
  file_flow flow;
};

// The encryption panel and its "ファイルを選ぶ" button, the single-file
// button, the decryption panel and its button. Other widgets take no drop.
std::span<const drop_target> drop_targets();
std::optional<file_flow> drop_flow_of(std::string_view widget);

// While a drag that carries files is over `widget`, it looks pressed in
// (buttons) or darker (panels); `over` false gives its own look back.
void show_drop_over(Tcl_Interp* interp, std::string_view widget, bool over);

// The files of one drop, as UTF-8 paths, and the target it fell on.
using drop_receiver = std::function<void(file_flow, std::vector<std::string> files)>;

// Platform: makes every drop target of the main window accept files, shows
// the hover with show_drop_over, and calls `on_drop` on the UI thread for
// each drop. Called once the main window exists (after it has shown, since
// loading the drop support takes time). Gives false, and the window takes
// no drops, when the platform's drop support cannot be loaded.
bool accept_dropped_files(Tcl_Interp* interp, drop_receiver on_drop);

}  // namespace tessaly
