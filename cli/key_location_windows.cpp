#include <string>

#include "cli/key_location.h"

namespace tessaly {

// On Windows the desktop program runs in its own folder, which holds conf/.
std::string default_key_file() { return "conf/tt.hed"; }

}  // namespace tessaly
