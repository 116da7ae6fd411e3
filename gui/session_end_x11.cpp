#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include "documents/temporary_files.h"
#include "gui/session_end.h"

namespace tessaly {
namespace {

// Xlib calls this when the connection to the X server breaks; it must not
// return. Only async-signal-safe calls: the program may be anywhere.
int on_display_gone(Display*) {
  static const char line[] = "tessaly: the display is gone\n";
  [[maybe_unused]] const ssize_t written = ::write(2, line, sizeof line - 1);
  end_removing_temporary_files(1);
}

}  // namespace

void end_cleanly_when_session_ends(Tcl_Interp*) {
  // A write to the broken connection then fails and reaches the handler
  // above, instead of ending the program by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(on_display_gone);
}

}  // namespace tessaly
