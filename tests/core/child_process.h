// Starts a program, waits for it and gives its exit status: the way tests run
// tessaly-cli on every platform. Test code only.
//
// Implemented by tests/core/child_process_posix.cpp and
// tests/core/child_process_windows.cpp.
#pragma once

#include <string>
#include <vector>

namespace tessaly::testing {

struct child_request {
  std::vector<std::string> words;  // the program's path first, then each argument as it is
  // NAME=value entries that replace the environment's. On POSIX, LC_ALL is
  // C.UTF-8 (the system code page UTF-8) unless an entry names it; Windows
  // has its code page from the system.
  std::vector<std::string> env;
  std::string in_path;   // standard input is read from this file
  std::string out_path;  // standard output and errors go to these files
  std::string err_path;
  std::string folder;  // the working folder; empty: the current one
};

// The exit status; -1 when the program did not start or did not exit.
int run_child(const child_request& request);

}  // namespace tessaly::testing
