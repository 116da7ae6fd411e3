#include "gui/help_viewer.h"

#include "app/conf_paths.h"
#include "app/help_text.h"
#include "gui/display_scale.h"
#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

int g_viewer_count = 0;  // names the viewer windows .help1, .help2, ...

}  // namespace

help_viewer manual_viewer() { return {manual_path, {700, 600}, {10, 10}, "操作方法"}; }
help_viewer text_editor_viewer() {
  return {text_editor_notes_path, {800, 600}, {10, 10}, "テキストエディタ使用上の注意"};
}

std::optional<std::string> open_help_viewer(Tcl_Interp* interp, const help_viewer& viewer) {
  std::optional<std::string> shown = read_help_text(viewer.path);
  if (!shown) return std::nullopt;

  std::string window;
  do {
    window = ".help" + std::to_string(++g_viewer_count);
  } while (tcl::call(interp, {"winfo", "exists", window}).text == "1");
  const std::string frame = window + ".st";
  const std::string text = frame + ".text";
  const std::string bar = frame + ".vbar";

  tcl::run(interp, {"toplevel", window});
  place_at(interp, window, viewer.size, viewer.at);
  tcl::run(interp, {"wm", "title", window, viewer.title});
  // The scrolled text: a frame holding the scroll bar at its right and the
  // text area. It asks for 800 characters by 600 lines, far more than the
  // window gives, so the packer cuts it to the window at any size.
  tcl::run(interp, {"frame", frame});
  tcl::run(interp, {"scrollbar", bar, "-command", tcl::list({text, "yview"})});
  tcl::run(interp, {"text", text, "-width", 800, "-height", 600, "-wrap", "char", "-yscrollcommand",
                    tcl::list({bar, "set"})});
  tcl::run(interp, {"pack", bar, "-side", "right", "-fill", "y"});
  tcl::run(interp, {"pack", text, "-side", "left", "-fill", "both", "-expand", 1});
  tcl::run(interp, {"pack", frame});
  tcl::run(interp, {text, "insert", "1.0", *shown});
  tcl::run(interp, {text, "configure", "-state", "disabled"});
  // A window manager puts a new window on top; without one the X server
  // would leave it below earlier viewers.
  tcl::run(interp, {"raise", window});
  return window;
}

}  // namespace tessaly
