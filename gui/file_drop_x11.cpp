// Drops on X11 through Debian's tkdnd extension, which speaks the X11
// drag-and-drop protocol and calls the targets' bindings. The bindings are
// fixed scripts; tkdnd puts the widget (%W) and the list of files (%D) into
// them as list-quoted words, so a file name is never read as script.
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "documents/native_paths.h"
#include "gui/drop_delivery.h"
#include "gui/dropped_paths.h"
#include "gui/file_drop.h"
#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

std::string this_host() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(native_path(path), error);
}

}  // namespace

bool accept_dropped_files(Tcl_Interp* interp, drop_receiver on_drop) {
  if (!tcl::call(interp, {"package", "require", "tkdnd"}).ok()) return false;

  // Entering and leaving a target: the sign that it will accept. The answer
  // "copy" tells the drag source that the files stay where they are.
  tcl::create_command(interp, "tessaly_drag_enter", [interp](const std::vector<std::string>& a) {
    if (!a.empty()) show_drop_over(interp, a[0], true);
    return tcl::result{TCL_OK, "copy"};
  });
  tcl::create_command(interp, "tessaly_drag_leave", [interp](const std::vector<std::string>& a) {
    if (!a.empty()) show_drop_over(interp, a[0], false);
    return tcl::result{};
  });
  // The command holds the receiver: the bindings call it while the command
  // exists, and it goes with the command.
  tcl::create_command(interp, "tessaly_drop",
                      [interp, receiver = std::move(on_drop)](const std::vector<std::string>& a) {
                        if (a.size() != 2)
                          return tcl::result{TCL_ERROR, "tessaly_drop widget files"};
                        show_drop_over(interp, a[0], false);
                        const std::optional<file_flow> flow = drop_flow_of(a[0]);
                        if (!flow) return tcl::result{TCL_OK, "refuse_drop"};
                        std::vector<std::string> files = paths_from_dropped_uris(
                            tcl::list_elements(interp, tcl::obj(a[1])), this_host(), exists);
                        // Only comment lines, or nothing: no window opens.
                        if (files.empty()) return tcl::result{TCL_OK, "refuse_drop"};
                        deliver_when_idle(receiver, *flow, std::move(files));
                        return tcl::result{TCL_OK, "copy"};
                      });

  for (const drop_target& target : drop_targets()) {
    tcl::run(interp, {"tkdnd::drop_target", "register", target.widget, "DND_Files"});
    tcl::run(interp, {"bind", target.widget, "<<DropEnter>>", "tessaly_drag_enter %W"});
    tcl::run(interp, {"bind", target.widget, "<<DropLeave>>", "tessaly_drag_leave %W"});
    tcl::run(interp, {"bind", target.widget, "<<Drop:DND_Files>>", "tessaly_drop %W %D"});
  }
  return true;
}

}  // namespace tessaly
