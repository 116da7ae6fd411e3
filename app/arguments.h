// The program's arguments as UTF-8, whatever the platform hands over.
//
// Implemented by app/arguments_posix.cpp and app/arguments_windows.cpp.
#pragma once

#include <string>
#include <vector>

namespace tessaly {

// argv[0] first. On POSIX the bytes as given; on Windows the UTF-16 command
// line converted, so that Japanese paths survive any code page.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace tessaly
