// Start-up of the desktop program after Tk_Init: the main window's place,
// title, background and size, the default icon, the key string and the
// widgets, in that order. What the window does not need in order to show
// (handing the icon's images to Tk, loading the drop support, opening the
// flows of the program's arguments) waits until it has shown. UI thread only.
#pragma once

#include <tcl.h>

#include <optional>
#include <string>
#include <vector>

#include "app/conf_paths.h"
#include "app/window_geometry.h"
#include "gui/program_arguments.h"

namespace tessaly {

// The main window's size at 96 dpi; start-up scales it and centres it.
inline constexpr window_size main_window_size{700, 500};

// Sets up "." and builds the main window. Returns nullopt when the event
// loop may start; otherwise one line naming the file and the reason why the
// program cannot start (then no window has been shown, and the key file has
// been neither created nor changed unless the failure lies in it). Once the
// window has shown, it takes dropped files, and the flows of `handovers`
// (the program's arguments) open on their files.
std::optional<std::string> start_up(Tcl_Interp* interp, std::vector<handover> handovers = {});

// After the event loop: the line naming the file and the reason when the
// part of start-up that ran once the window had shown failed (Tk took none
// of the icon's images; the program then ended), else nullopt.
std::optional<std::string> late_start_up_failure();

}  // namespace tessaly
