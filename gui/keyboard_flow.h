// Keyboard-entry encryption (`temain` is declared in gui/flow_entries.h).
// UI thread only.
#pragma once

#include <tcl.h>

#include <string>

#include "cipher/key_parameters.h"

namespace tessaly {

// The action of the input window's "暗号化" button: reads the text area
// `txt` and the entry `filename`, closes `window`, writes the two files into
// the working directory and reports in a status window.
void mt(Tcl_Interp* interp, const key_parameters& key, const std::string& window,
        const std::string& filename, const std::string& txt);

}  // namespace tessaly
