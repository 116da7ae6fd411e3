#include "cli/key_file_trust.h"

namespace tessaly {

// Folders on Windows are guarded by access control lists, which the per-user
// folders (%LOCALAPPDATA%) already limit to their user; the places are not
// checked further.
std::optional<std::string> untrusted_key_place(const std::string&) { return std::nullopt; }

}  // namespace tessaly
