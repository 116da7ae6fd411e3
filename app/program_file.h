// The folder that holds the running program's own file. Any thread.
#pragma once

#include <filesystem>

namespace tessaly {

// Empty when it cannot be found.
std::filesystem::path program_file_folder();

}  // namespace tessaly
