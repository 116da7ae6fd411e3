// The four flow entries that the main window's buttons call with the key
// parameters, made once at start-up from the key file. Each opens the flow's own windows and
// returns to the event loop. The three file flows also take files handed over without their chooser
// (dropped on the main window or given as the program's arguments); they
// then judge those files as they judge a choice. UI thread only.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

#include "cipher/key_parameters.h"

namespace tessaly {

// single-file encryption with error details
void emain(Tcl_Interp* interp, const key_parameters& key);
void emain_with(Tcl_Interp* interp, const key_parameters& key, std::vector<std::string> handed);
// batch encryption
void memain(Tcl_Interp* interp, const key_parameters& key);
void memain_with(Tcl_Interp* interp, const key_parameters& key, std::vector<std::string> handed);
// batch decryption
void mdmain(Tcl_Interp* interp, const key_parameters& key);
void mdmain_with(Tcl_Interp* interp, const key_parameters& key, std::vector<std::string> handed);
// keyboard-entry encryption
void temain(Tcl_Interp* interp, const key_parameters& key);

}  // namespace tessaly
