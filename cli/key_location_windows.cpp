#include <string>

#include "app/conf_paths.h"
#include "app/program_place.h"
#include "cli/key_location.h"

namespace tessaly {

// The desktop program's key: in the user's folder for an installed copy, in
// the copy's own folder for a portable one; conf/tt.hed in the current
// folder for a build folder.
std::string default_key_file() {
  const std::string key = std::string(config_folder) + "/" + key_file_name;
  const std::optional<program_place> place = find_program_place();
  return place ? place->folder + "/" + key : key;
}

}  // namespace tessaly
