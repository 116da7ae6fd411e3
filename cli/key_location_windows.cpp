#include <string>

#include "app/conf_paths.h"
#include "cli/key_location.h"

namespace tessaly {

// On Windows the desktop program runs in its own folder, which holds conf/.
std::string default_key_file() { return std::string(config_folder) + "/" + key_file_name; }

}  // namespace tessaly
