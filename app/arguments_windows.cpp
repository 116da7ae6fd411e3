/*
 * Splits the process's own wide command line and converts each piece to UTF-8; the argc and argv
 * passed in serve only when that split fails.
 */
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "app/arguments.h"

namespace tessaly {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    // The -1 makes the count include the terminating NUL: "ab" gives 3, and the resize below
    // leaves 2.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (length > 0)
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);  // the terminating NUL
    arguments.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace tessaly
