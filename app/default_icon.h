// The application-wide default icon: read from a Windows icon file and set
// with "wm iconphoto -default", which every toolkit platform accepts (X11
// takes no .ico file of its own). UI thread only.
#pragma once

#include <tcl.h>

#include <string>

namespace tessaly {

enum class default_icon_outcome {
  set,
  cannot_read,      // the file is missing or cannot be read
  not_an_icon,      // the bytes are no icon file
  no_usable_image,  // no image in it could be read
};

struct default_icon_result {
  default_icon_outcome outcome = default_icon_outcome::set;
  int system_error = 0;  // errno of a failed read
};

// Reads `path`, makes one photo image for each image of the icon file and
// sets them all as the default icon of the program's windows. On any
// failure nothing is set.
default_icon_result set_default_icon(Tcl_Interp* interp, const std::string& path);

// One line naming the file and the reason, for stderr.
std::string describe(const default_icon_result& result, const std::string& path);

}  // namespace tessaly
