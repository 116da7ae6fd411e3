#include <cstdlib>

#include "gui/start_failure.h"

namespace tessaly {

// Tk draws on X11 (a Wayland desktop's too, through Xwayland): without a
// display to open, nobody would see a box, and Tk could not make one.
bool display_for_messages() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

}  // namespace tessaly
