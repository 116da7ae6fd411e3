// The help viewers of the main window: a child window that shows a UTF-8
// text file in a scrolled, read-only text area. UI thread only.
#pragma once

#include <tcl.h>

#include <optional>
#include <string>

#include "app/window_geometry.h"

namespace tessaly {

struct help_viewer {
  std::string path;    // the text file, relative to the working directory
  window_size size;    // at 96 dpi, scaled when the viewer opens
  window_position at;  // on the screen, likewise
  std::string title;
};

// The operating instructions and the notes on preparing input files.
help_viewer manual_viewer();
help_viewer text_editor_viewer();

// Reads the file first: when it cannot be read, nothing opens and nullopt
// is returned. Otherwise opens a further viewer window (earlier ones stay)
// and returns its path name.
std::optional<std::string> open_help_viewer(Tcl_Interp* interp, const help_viewer& viewer);

}  // namespace tessaly
