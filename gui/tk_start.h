// Tcl and Tk started on this thread as the program and its GUI tests both
// need them: the interpreter, Tk on the display, this thread remembered as
// the UI thread, the display's density (Tk sizes every font from it) and the
// family of the fonts. UI thread only.
#pragma once

#include <tcl.h>

#include <string>

namespace tessaly {

struct started_tk {
  Tcl_Interp* interp = nullptr;  // nullptr when Tcl or Tk could not start
  std::string failure;           // then the reason
};

// `argv0` is the process's own path; `name`, when given, names the Tk
// application and its window class (else Tk takes the executable's name).
started_tk start_tk(const char* argv0, const char* name);

}  // namespace tessaly
