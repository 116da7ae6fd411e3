/*
 * Runs Tk's file dialog over the main window and returns the chosen paths, with an empty vector
 * for both a cancelled and a failed dialog.
 */
#include "gui/input_chooser.h"

#include "app/conf_paths.h"
#include "app/config_files.h"
#include "app/program_place.h"
#include "flows/document_kinds.h"
#include "gui/tcl_layer.h"

namespace tessaly {

std::vector<std::string> choose_input_files(Tcl_Interp* interp, selection how) {
  tcl::require_ui_thread();
  std::string folder = read_initial_folder(initial_folder_path, default_chooser_folder());
  std::vector<tcl::obj> suffixes;
  for (const document_kind& kind : document_kinds()) suffixes.emplace_back(kind.suffix);
  // All suffixes go into one filter entry, so files of every kind are listed together.
  tcl::obj patterns = tcl::list(suffixes);
  std::vector<tcl::obj> words{"tk_getOpenFile", "-parent", ".", "-filetypes",
                              tcl::list({tcl::list({"入力可能ファイル", patterns})})};
  // With no folder to start from, the option is left out and Tk picks the place.
  if (!folder.empty()) {
    words.push_back("-initialdir");
    words.push_back(folder);
  }
  if (how == selection::multiple) {
    words.push_back("-multiple");
    words.push_back(1);
  }
  int code = TCL_OK;
  tcl::obj chosen = tcl::call_obj(interp, words, &code);
  if (code != TCL_OK) {
    // A chooser that cannot open is a choice of nothing.
    Tcl_ResetResult(interp);
    return {};
  }
  // Without -multiple the result is a plain path, not a list: splitting "a b.txt" as a list would
  // give two names.
  if (how == selection::single) {
    std::string path = chosen.utf8();
    if (path.empty()) return {};
    return {path};
  }
  // With -multiple the result is a Tcl list, and a cancelled dialog gives an empty one.
  std::vector<std::string> paths = tcl::list_elements(interp, chosen);
  std::vector<std::string> out;
  for (std::string& p : paths) {
    if (!p.empty()) out.push_back(std::move(p));
  }
  return out;
}

}  // namespace tessaly
