// One change to a status window, as plain data: a worker builds these and
// posts them; the UI thread carries them out. No Tcl here, so any thread may
// build, copy and queue them.
#pragma once

#include <string>
#include <vector>

namespace tessaly {

enum class display_op {
  line_top,     // a label packed against the top edge, below every line shown
  line_bottom,  // a label packed against the bottom edge
  exit_button,  // the "終了" button at the bottom; pressing it closes the window
  hide,         // pack forget of the element named `element`; hidden for good
  topmost,      // keep the window above the others
};

struct display_change {
  display_op op = display_op::line_top;
  std::string element;     // widget name inside the window; empty: a fresh name
  std::string text;        // label or button text (UTF-8)
  int size = 0;            // Tk size of the default family (points; negative: pixels);
                           // 0: default label font
  std::string foreground;  // named Tk colour; empty: the default
  std::string background;  // named Tk colour; empty: the default
  int width = 0;           // exit button width in characters; 0: natural width
};

using display_changes = std::vector<display_change>;

}  // namespace tessaly
