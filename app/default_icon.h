// The application-wide default icon: read from a Windows icon file and set
// with "wm iconphoto -default", which every toolkit platform accepts (X11
// takes no .ico file of its own).
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

#include "app/icon_file.h"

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

// The images of an icon file, read and checked but not yet handed to Tk.
struct default_icon {
  default_icon_result result;     // outcome `set` when the file is usable
  std::vector<icon_image> images;  // empty on failure
};

// Reads and parses `path`: cheap byte work, so that start-up can refuse an
// unusable icon before any window shows and hand it to Tk afterwards. Any
// thread.
default_icon read_default_icon(const std::string& path);

// Makes one photo image for each image and sets them all as the default
// icon of the program's windows. When Tk takes none of them nothing is set
// and the outcome is `no_usable_image`. UI thread only.
default_icon_result set_default_icon(Tcl_Interp* interp, const std::vector<icon_image>& images);

// One line naming the file and the reason, for stderr.
std::string describe(const default_icon_result& result, const std::string& path);

}  // namespace tessaly
