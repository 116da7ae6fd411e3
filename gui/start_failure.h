// Telling why the program cannot start. The desktop starts the program with
// no terminal (Windows' tessaly.exe is a windowed program, a Linux desktop
// launcher drops standard error), so the line that names the unusable key
// file, icon or conf folder, or the wrong argument, is shown in a message box
// as well. Main thread (the UI thread, once Tk has started) only.
//
// display_for_messages is implemented by gui/start_failure_x11.cpp and
// gui/start_failure_windows.cpp; the rest is shared.
#pragma once

#include <tcl.h>

#include <string>

namespace tessaly {

// Writes "tessaly: " + `why` and a line end, then `more`, on standard error;
// then, where a display is there, shows `why` (with `more` below it) in a
// message box titled "Tessaly" and returns when the user has closed it.
// `interp` is the program's interpreter once Tk has started (its main window
// is withdrawn first, so that it never shows), else nullptr: Tk is then
// started for the box alone, as the program `argv0`. Where no display is
// there (no X server; a Windows session without a desktop), the line alone.
void report_start_failure(const char* argv0, Tcl_Interp* interp, const std::string& why,
                          const std::string& more = {});

// Whether a message box would reach the user. For the platform files.
bool display_for_messages();

}  // namespace tessaly
