// C++ state tied to the life of a toplevel window: widget commands that run
// C++ actions, and hooks that run when Tk destroys the window (by its exit
// button, its close box or the end of the program). UI thread only.
#pragma once

#include <tcl.h>

#include <functional>
#include <string>

#include "gui/tcl_layer.h"

namespace tessaly {

// Runs `on_destroy` once, when Tk destroys the toplevel `path`.
void when_destroyed(Tcl_Interp* interp, const std::string& path, std::function<void()> on_destroy);

// A value for a widget's -command that runs `action` while the toplevel
// `owner` exists; the action is forgotten with the window.
tcl::obj action_command(Tcl_Interp* interp, const std::string& owner, std::function<void()> action);

// A fresh toplevel path under "." starting with `prefix` (".status1", ...).
std::string fresh_toplevel_path(const std::string& prefix);

}  // namespace tessaly
