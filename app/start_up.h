// Start-up of the desktop program after Tk_Init: the main window's place,
// title, background and size, the default icon, the key string and the
// widgets, in that order. UI thread only.
#pragma once

#include <tcl.h>

#include <optional>
#include <string>

namespace tessaly {

inline constexpr const char* config_folder = "conf";
inline constexpr const char* icon_path = "conf/favicon.ico";
inline constexpr const char* key_file_path = "./conf/tt.hed";

struct window_position {
  int x = 0;
  int y = 0;
};

// Where a window of `width` x `height` pixels lies centred on a screen:
// screen half minus window half, the halves exact and each result
// truncated toward zero (a 999-pixel screen gives x 149 for 700 pixels; a
// screen narrower than the window gives a negative x).
window_position centred(int screen_width, int screen_height, int width, int height);

// Sets up "." and builds the main window. Returns nullopt when the event
// loop may start; otherwise one line naming the file and the reason why the
// program cannot start (then no window has been shown, and the key file has
// been neither created nor changed unless the failure lies in it).
std::optional<std::string> start_up(Tcl_Interp* interp);

}  // namespace tessaly
