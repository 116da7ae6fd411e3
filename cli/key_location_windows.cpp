#include <string>

#include "app/conf_paths.h"
#include "app/program_place.h"
#include "cli/key_location.h"

namespace tessaly {

// The desktop program's key: in the user's folder for an installed copy, in
// the copy's own folder for a portable one; conf/tt.hed in the current
// folder for a build folder.
std::string default_key_file() {
  const std::optional<program_place> place = find_program_place();
  if (!place) return std::string(config_folder) + "/" + key_file_name;
  return place->folder + "\\" + config_folder + "\\" + key_file_name;
}

std::string unknown_key_place() { return "the default key file's place cannot be known"; }

std::string key_places_help() {
  return "for the\n"
         "                   installed program %LOCALAPPDATA%\\Tessaly\\conf\\tt.hed, for the\n"
         "                   portable copy conf\\tt.hed in its own folder (the one that\n"
         "                   holds bin\\), from the build folder conf/tt.hed in the\n"
         "                   current folder.\n";
}

}  // namespace tessaly
