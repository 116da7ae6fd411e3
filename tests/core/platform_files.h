// File-system features that only POSIX has: mode bits, named pipes, symbolic
// links made by anyone, a device that refuses writes. On Windows each answer
// says the feature is missing, and the tests that need it skip. Test code
// only.
//
// Implemented by tests/core/platform_files_posix.cpp and
// tests/core/platform_files_windows.cpp.
#pragma once

#include <optional>
#include <string>

namespace tessaly::testing {

// The file's mode & 0777; nothing on Windows, whose files carry access lists
// instead, and nothing when the file cannot be looked at.
std::optional<unsigned> posix_mode(const std::string& path);

// Sets the mode bits; false where there are none or on failure.
bool set_posix_mode(const std::string& path, unsigned mode);

// Sets the mask of the mode bits that new files do not get and gives the
// one before; nothing where there is none.
std::optional<unsigned> set_creation_mask(unsigned mask);

// True when mode bits keep this process out: POSIX, and not root.
bool mode_bits_bind();

// Makes a named pipe at `path`; false where there are none or on failure.
bool make_fifo(const std::string& path);

// Makes a symbolic link at `path` to `target`, which need not exist; false
// on failure, and always on Windows.
bool make_symlink(const std::string& target, const std::string& path);

// True when file names may hold tabs, line breaks and backslashes (POSIX).
bool names_take_control_characters();

// A file that can be opened for writing but takes no byte; "" on Windows.
std::string refusing_output();

}  // namespace tessaly::testing
