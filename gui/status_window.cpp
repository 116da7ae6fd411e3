/*
 * Turns display_change records into Tk labels and buttons inside one toplevel. open_status_window
 * creates the toplevel, then a mailbox whose callback hands each posted change to apply, which
 * insists on the UI thread. When Tk destroys the toplevel, a hook clears alive_ and closes the
 * mailbox; from then on apply and add_run_button do nothing.
 */
#include "gui/status_window.h"

#include <utility>
#include <vector>

#include "gui/display_scale.h"
#include "gui/ui_font.h"
#include "gui/window_actions.h"

namespace tessaly {

tcl::obj flow_font(int size) { return program_font(size); }

status_window::status_window(Tcl_Interp* interp, std::string path)
    : interp_(interp), path_(std::move(path)) {}

// An element keeps its own name only while no widget has it. An empty or already used name falls
// through to the counter, so a second "txt1" becomes ".line1" and a later hide of "txt1" reaches
// the first one only.
std::string status_window::widget_for(const std::string& element) {
  if (!element.empty()) {
    std::string named = path_ + "." + element;
    if (tcl::call(interp_, {"winfo", "exists", named}).text == "0") return named;
  }
  return path_ + ".line" + std::to_string(++fresh_names_);
}

void status_window::pack_line(const display_change& change, const char* side) {
  std::string w = widget_for(change.element);
  std::vector<tcl::obj> words{"label", w, "-text", change.text};
  if (change.size != 0) {
    words.push_back("-font");
    words.push_back(flow_font(change.size));
  }
  if (!change.foreground.empty()) {
    words.push_back("-foreground");
    words.push_back(change.foreground);
  }
  if (!change.background.empty()) {
    words.push_back("-background");
    words.push_back(change.background);
  }
  // A label that Tk refuses, say for an unknown colour, does not exist, and packing it would raise
  // a background error.
  if (!tcl::call(interp_, words).ok()) return;
  // Lines packed to "top" run downwards in call order, those packed to "bottom" upwards.
  tcl::run(interp_, {"pack", w, "-side", side});
}

void status_window::apply(const display_change& change) {
  tcl::require_ui_thread();
  if (!alive_) return;
  switch (change.op) {
    case display_op::line_top:
      pack_line(change, "top");
      break;
    case display_op::line_bottom:
      pack_line(change, "bottom");
      break;
    case display_op::exit_button: {
      std::string w = widget_for(change.element);
      std::vector<tcl::obj> words{"button",      w,
                                  "-text",       change.text,
                                  "-background", change.background,
                                  "-command",    tcl::list({"destroy", path_})};
      // Tk counts a text button's width in characters; 0 leaves the option out.
      if (change.width > 0) {
        words.push_back("-width");
        words.push_back(change.width);
      }
      if (!tcl::call(interp_, words).ok()) return;
      pack_button(w);
      break;
    }
    case display_op::hide: {
      std::string w = path_ + "." + change.element;
      // A flow may hide an element it never showed, and pack forget fails on a missing path. The
      // hidden widget still exists, so its name stays taken for widget_for.
      if (tcl::call(interp_, {"winfo", "exists", w}).text == "1") {
        tcl::run(interp_, {"pack", "forget", w});
      }
      break;
    }
    case display_op::topmost:
      tcl::run(interp_, {"wm", "attributes", path_, "-topmost", 1});
      break;
  }
}

void status_window::apply(const display_changes& changes) {
  for (const display_change& c : changes) apply(c);
}

void status_window::add_run_button(const std::string& element, const std::string& text,
                                   std::function<void()> action) {
  if (!alive_) return;
  std::string w = widget_for(element);
  // A window runs at most once: a second press that Tk delivers before the
  // button is gone does nothing.
  auto pressed = std::make_shared<bool>(false);
  // The flag is shared because a lambda's captures are const here, and copies of the callback must
  // see the same press.
  tcl::obj command = action_command(interp_, path_, [pressed, action = std::move(action)]() {
    if (*pressed) return;
    *pressed = true;
    action();
  });
  if (!tcl::call(interp_, {"button", w, "-text", text, "-background", "white", "-command", command})
           .ok()) {
    return;
  }
  pack_button(w);
}

void status_window::pack_button(const std::string& w) {
  const int margin = scaled(status_button_margin);
  tcl::run(interp_, {"pack", w, "-side", "bottom", "-padx", margin, "-pady", margin, "-fill", "x"});
}

std::shared_ptr<status_window> open_status_window(Tcl_Interp* interp, const std::string& title) {
  tcl::require_ui_thread();
  std::string path = fresh_toplevel_path("status");
  auto window = std::make_shared<status_window>(interp, path);
  // The caller gets an object even on failure, but one that is not alive and whose mailbox() is
  // null.
  if (!tcl::call(interp, {"toplevel", path}).ok()) {
    window->alive_ = false;
    return window;
  }
  tcl::run(interp, {"wm", "title", path, title});
  place_centred(interp, path, status_window_size);
  tcl::run(interp, {"wm", "resizable", path, 0, 0});

  // The worker's changes reach the window only while it exists.
  std::weak_ptr<status_window> weak = window;
  // The window owns this mailbox, so a strong pointer in the callback would make a cycle that
  // never frees either.
  window->mailbox_ = open_mailbox([weak](const display_change& change) {
    if (auto w = weak.lock()) w->apply(change);
  });
  // Tk destroys the window: close the mailbox and keep the C++ side alive
  // until then (the hook owns it).
  std::shared_ptr<ui_mailbox> mailbox = window->mailbox_;
  when_destroyed(interp, path, [window, mailbox]() {
    window->alive_ = false;
    close_mailbox(mailbox);
  });
  return window;
}

}  // namespace tessaly
