// A system code page of Japanese Windows for a tessaly-cli run. Test code
// only.
//
// Implemented by tests/core/japanese_code_page_posix.cpp and
// tests/core/japanese_code_page_windows.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaly::testing {

// The environment entries that give a child process a Japanese system code
// page: on POSIX a Shift_JIS locale made with localedef into `scratch`; on
// Windows none are needed when the code page is already 932 (as under Wine
// with LANG=ja_JP.UTF-8). Nothing when no such code page can be had.
std::optional<std::vector<std::string>> japanese_code_page_env(const std::string& scratch);

}  // namespace tessaly::testing
