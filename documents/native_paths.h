// Paths are UTF-8 text throughout the program. std::filesystem takes and
// gives them through these functions, so that a Japanese name means the same
// file on Windows, where a plain narrow string would be read in the ANSI code
// page, as on POSIX. Any thread.
//
// Implemented by documents/native_paths_posix.cpp and
// documents/native_paths_windows.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly {

std::filesystem::path native_path(std::string_view utf8);
std::string utf8_text(const std::filesystem::path& path);

// Makes `folder` the working directory; false when it cannot.
bool enter_folder(const std::string& folder);

// The characters that end a folder's name in a path: "/" on POSIX; "/" and
// "\" on Windows, whose own paths use the second.
extern const std::string_view path_separators;

}  // namespace tessaly
