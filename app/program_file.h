// The folder that holds the running program's own file. Any thread.
//
// Implemented by app/program_file_linux.cpp and app/program_file_windows.cpp.
#pragma once

#include <filesystem>

namespace tessaly {

// Empty when it cannot be found.
std::filesystem::path program_file_folder();

}  // namespace tessaly
