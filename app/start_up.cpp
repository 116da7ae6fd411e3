#include "app/start_up.h"

#include <sys/stat.h>

#include <cmath>
#include <variant>

#include "app/config_files.h"
#include "app/default_icon.h"
#include "app/main_window.h"
#include "app/tcl_layer.h"
#include "cipher/key_parameters.h"
#include "flows/flow_entries.h"

namespace tessaly {
namespace {

constexpr int main_width = 700;
constexpr int main_height = 500;

bool is_folder(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int screen_size(Tcl_Interp* interp, const char* which) {
  return std::stoi(tcl::call(interp, {"winfo", which, "."}).text);
}

// The exit that the user confirmed: let running file flows finish their
// current work so that no output is cut off, then destroy "." (and every
// other window with it), which ends the event loop.
void end_program(Tcl_Interp* interp) {
  wait_for_running_flows();
  tcl::call(interp, {"destroy", "."});
}

}  // namespace

window_position centred(int screen_width, int screen_height, int width, int height) {
  // Exact halves, then truncation toward zero (not flooring: -50.5 gives -50).
  return {static_cast<int>(std::trunc(screen_width / 2.0 - width / 2.0)),
          static_cast<int>(std::trunc(screen_height / 2.0 - height / 2.0))};
}

std::optional<std::string> start_up(Tcl_Interp* interp) {
  // The flows keep no program-wide state, so they need no preparing.
  const window_position at = centred(screen_size(interp, "screenwidth"),
                                     screen_size(interp, "screenheight"), main_width, main_height);
  tcl::call(interp, {"wm", "geometry", ".",
                     std::to_string(main_width) + "x" + std::to_string(main_height) + "+" +
                         std::to_string(at.x) + "+" + std::to_string(at.y)});
  tcl::call(interp, {"wm", "title", ".", "Tessaly"});
  tcl::call(interp, {".", "configure", "-background", "gray"});
  tcl::call(interp, {"wm", "resizable", ".", 0, 0});

  if (!is_folder(config_folder)) {
    return std::string(config_folder) +
           ": the configuration folder is missing (start the program in the folder that holds it)";
  }
  const default_icon_result icon = set_default_icon(interp, icon_path);
  if (icon.outcome != default_icon_outcome::set) return describe(icon, icon_path);

  auto key = read_key_string(key_file_path);
  if (auto* failure = std::get_if<key_file_failure>(&key)) return describe(*failure, key_file_path);
  const std::string tt = std::get<std::string>(key);
  // A key that gives no key parameters would open a main window whose flows
  // cannot start; the file stays as it is, for the user to mend or restore.
  if (!make_key_parameters(tt)) return describe(key_file_failure::no_key, key_file_path);

  build_main_window(interp, tt, [interp] { end_program(interp); });
  return std::nullopt;
}

}  // namespace tessaly
