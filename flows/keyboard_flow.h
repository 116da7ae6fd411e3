// Keyboard-entry encryption (`temain` is declared in flows/flow_entries.h).
// UI thread only, except check_typed_name (pure).
#pragma once

#include <tcl.h>

#include <string>

#include "cipher/key_parameters.h"

namespace tessaly {

enum class name_check {
  usable,
  empty,            // no name given
  not_a_file_name,  // ".", "..", or a name holding "/", "\\" or NUL
};
name_check check_typed_name(const std::string& name);

// The action of the input window's "暗号化" button: reads the text area
// `txt` and the entry `filename`, closes `window`, writes the two files into
// the working directory and reports in a status window.
void mt(Tcl_Interp* interp, const key_parameters& key, const std::string& window,
        const std::string& filename, const std::string& txt);

}  // namespace tessaly
