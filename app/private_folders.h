// Making the folders that a key file goes into. Any thread.
//
// Implemented by app/private_folders_posix.cpp and
// app/private_folders_windows.cpp.
#pragma once

#include <filesystem>

namespace tessaly {

// Makes `folder` and every missing folder above it, each for its owner
// alone (0700 on POSIX, whatever the umask: never more open than that, even
// for a moment); folders that exist are left as they are. False when one
// cannot be made. On Windows the folders take their parent's access list.
bool make_private_folders(const std::filesystem::path& folder);

}  // namespace tessaly
