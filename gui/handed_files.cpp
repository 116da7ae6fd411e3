#include "gui/handed_files.h"

#include <algorithm>
#include <filesystem>

#include "documents/native_paths.h"
#include "gui/display_scale.h"
#include "gui/flow_entries.h"
#include "gui/panels.h"

namespace tessaly {
namespace {

// Handed files come with whole paths (the arguments are made absolute, the
// platforms' drops give them so): a relative one would be read in the
// program's own working folder, which is not where it came from.
bool names_a_file(const std::string& path) {
  const std::filesystem::path native = native_path(path);
  std::error_code error;
  return native.is_absolute() && std::filesystem::is_regular_file(native, error);
}

// The last part of the path, so that a long folder does not crowd the panel.
std::string shown_name(const std::string& path) {
  std::filesystem::path p = native_path(path);
  std::string name = utf8_text(p.filename());
  // A trailing slash leaves the last part empty: "/a/b/" then gives "b" through its parent. For
  // "/" both are empty, and the path is shown whole.
  if (name.empty()) name = utf8_text(p.parent_path().filename());
  return name.empty() ? path : name;
}

std::vector<std::string> toplevels(Tcl_Interp* interp) {
  std::vector<std::string> found;
  for (const std::string& child :
       tcl::list_elements(interp, tcl::call_obj(interp, {"winfo", "children", "."}))) {
    if (tcl::call(interp, {"winfo", "toplevel", child}).text == child) found.push_back(child);
  }
  return found;
}

}  // namespace

void open_file_flow_in_cascade(Tcl_Interp* interp, const key_parameters& key, file_flow flow,
                               std::vector<std::string> files, int position) {
  const std::vector<std::string> before = toplevels(interp);
  open_file_flow(interp, key, flow, std::move(files));
  if (position == 0) return;
  // Every flow opens one status window, centred.
  for (const std::string& window : toplevels(interp)) {
    if (std::find(before.begin(), before.end(), window) == before.end()) {
      place_cascaded(interp, window, status_window_size, position);
    }
  }
}

void open_file_flow(Tcl_Interp* interp, const key_parameters& key, file_flow flow,
                    std::vector<std::string> files) {
  switch (flow) {
    case file_flow::batch_encryption:
      memain_with(interp, key, std::move(files));
      return;
    case file_flow::single_encryption:
      emain_with(interp, key, std::move(files));
      return;
    case file_flow::batch_decryption:
      mdmain_with(interp, key, std::move(files));
      return;
  }
}

bool refuse_what_is_no_file(status_window& window, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!names_a_file(path)) {
      window.apply(panels::not_a_file_panel(shown_name(path)));
      return true;
    }
  }
  return false;
}

}  // namespace tessaly
