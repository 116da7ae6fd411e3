// The two platform services that the key file needs: the local time for a
// new key, and a new file that appears complete or not at all and never
// takes the place of an existing one.
// Plain functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// The current local date and time as "%Y%m%d%H%M%S" (14 digits).
std::string local_time_digits();

enum class new_file_outcome { created, already_exists, failed };

// Creates `path` holding `bytes`, never replacing a file that exists: the
// bytes go to a temporary file in the same folder, which then takes the name
// only if the name is still free. On failure nothing is left behind.
new_file_outcome create_new_file(const std::string& path, std::string_view bytes);

}  // namespace tessaly
