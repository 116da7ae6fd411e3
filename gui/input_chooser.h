// The open-file chooser of the file flows: Tk's dialog, owned by the main
// window, opening in the initial folder, with the one filter of the files
// the flows accept. UI thread only.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace tessaly {

enum class selection { single, multiple };

// The chosen full paths in the chooser's order; empty when the user cancels.
std::vector<std::string> choose_input_files(Tcl_Interp* interp, selection how);

}  // namespace tessaly
