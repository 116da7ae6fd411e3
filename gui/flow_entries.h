// The four flow entries that the main window's buttons call with the key
// string. Each opens the flow's own windows and returns to the event loop.
// UI thread only.
#pragma once

#include <tcl.h>

#include <string>

namespace tessaly {

void emain(Tcl_Interp* interp, const std::string& tt);  // single-file encryption with error details
void memain(Tcl_Interp* interp, const std::string& tt);  // batch encryption
void mdmain(Tcl_Interp* interp, const std::string& tt);  // batch decryption
void temain(Tcl_Interp* interp, const std::string& tt);  // keyboard-entry encryption

}  // namespace tessaly
