// The application-wide default icon: read from a Windows icon file and set
// with "wm iconphoto -default", which every toolkit platform accepts (X11
// takes no .ico file of its own).
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

#include "app/icon_file.h"

namespace tessaly {

// Makes one photo image for each image and sets them all as the default
// icon of the program's windows. When Tk takes none of them nothing is set
// and the outcome is `no_usable_image`. UI thread only.
default_icon_result set_default_icon(Tcl_Interp* interp, const std::vector<icon_image>& images);

}  // namespace tessaly
