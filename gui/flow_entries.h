// The four flow entries that the main window's buttons call with the key
// string. Each opens the flow's own windows and returns to the event loop.
// The three file flows also take files handed over without their chooser
// (dropped on the main window or given as the program's arguments); they
// then judge those files as they judge a choice. UI thread only.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace tessaly {

// single-file encryption with error details
void emain(Tcl_Interp* interp, const std::string& tt);
void emain_with(Tcl_Interp* interp, const std::string& tt, std::vector<std::string> handed);
// batch encryption
void memain(Tcl_Interp* interp, const std::string& tt);
void memain_with(Tcl_Interp* interp, const std::string& tt, std::vector<std::string> handed);
// batch decryption
void mdmain(Tcl_Interp* interp, const std::string& tt);
void mdmain_with(Tcl_Interp* interp, const std::string& tt, std::vector<std::string> handed);
// keyboard-entry encryption
void temain(Tcl_Interp* interp, const std::string& tt);

}  // namespace tessaly
