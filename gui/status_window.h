// The status window in which every flow reports: 300 x 150 pixels, centred,
// fixed size, its lines packed against the top edge and its buttons against
// the bottom. UI thread only, except where a member says otherwise.
#pragma once

#include <tcl.h>

#include <functional>
#include <memory>
#include <string>

#include "app/window_geometry.h"
#include "gui/display_change.h"
#include "gui/tcl_layer.h"
#include "gui/ui_post.h"

namespace tessaly {

// The window's size and its buttons' margin at 96 dpi; the window is
// centred on its screen and every figure is scaled by the display's factor.
inline constexpr window_size status_window_size{300, 150};
inline constexpr int status_button_margin = 10;

// A font of the default family at `size` points.
tcl::obj flow_font(int size);

class status_window {
 public:
  status_window(Tcl_Interp* interp, std::string path);
  status_window(const status_window&) = delete;
  status_window& operator=(const status_window&) = delete;

  const std::string& path() const { return path_; }
  // False once Tk has destroyed the window; every change is then ignored.
  bool alive() const { return alive_; }

  void apply(const display_change& change);
  void apply(const display_changes& changes);

  // The run button: background white, natural width, at the bottom.
  // `action` runs on the first press only.
  void add_run_button(const std::string& element, const std::string& text,
                      std::function<void()> action);

  // The mailbox through which the window's worker posts its changes (any
  // thread may post to it).
  std::shared_ptr<ui_mailbox> mailbox() const { return mailbox_; }

 private:
  friend std::shared_ptr<status_window> open_status_window(Tcl_Interp*, const std::string&);
  void pack_line(const display_change& change, const char* side);
  void pack_button(const std::string& w);
  std::string widget_for(const std::string& element);

  Tcl_Interp* interp_;
  std::string path_;
  bool alive_ = true;
  int fresh_names_ = 0;
  std::shared_ptr<ui_mailbox> mailbox_;
};

// Creates the status window with `title`, its size and position; it is not
// yet topmost. The window's C++ side lives until Tk destroys the window.
std::shared_ptr<status_window> open_status_window(Tcl_Interp* interp, const std::string& title);

}  // namespace tessaly
