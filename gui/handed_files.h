// Files that reach a file flow without its chooser: dropped on the main
// window, or given as the program's arguments. The chooser only ever gives
// existing files; these may name folders or files that have gone, so the
// flows judge them once more. UI thread.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

#include "cipher/key_parameters.h"
#include "gui/status_window.h"

namespace tessaly {

// The flows that take files without their chooser.
enum class file_flow { batch_encryption, single_encryption, batch_decryption };

// Opens the flow's status window on `files`, as if the user had chosen them
// in its chooser; the flow then waits for its run button.
void open_file_flow(Tcl_Interp* interp, const key_parameters& key, file_flow flow,
                    std::vector<std::string> files);

// Like open_file_flow, for the flows that one handing over opens at once:
// the window of the flow at `position` (counted from 0) lies that many
// cascade steps from the centre, so that no window hides the one before.
void open_file_flow_in_cascade(Tcl_Interp* interp, const key_parameters& key, file_flow flow,
                               std::vector<std::string> files, int position);

// The first path that names no file (a folder, nothing, a device, a path
// that is not absolute) is shown in the refusal panel. Gives whether the
// files were refused; nothing is read or written then.
bool refuse_what_is_no_file(status_window& window, const std::vector<std::string>& paths);

}  // namespace tessaly
