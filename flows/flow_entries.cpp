#include "flows/flow_entries.h"

namespace tessaly {

// The flows fill these in; until then the buttons do nothing.
void emain(Tcl_Interp*, const std::string&) {}
void memain(Tcl_Interp*, const std::string&) {}
void mdmain(Tcl_Interp*, const std::string&) {}
void temain(Tcl_Interp*, const std::string&) {}
void wait_for_running_flows() {}

}  // namespace tessaly
