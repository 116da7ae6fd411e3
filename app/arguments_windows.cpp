#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "app/arguments.h"
#include "documents/wide_text.h"

namespace tessaly {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  // A lone surrogate becomes U+FFFD: such a name names no file anyway.
  for (int i = 0; i < count; ++i) {
    arguments.push_back(utf8_of_wide(wide[i], ill_formed::replaced).value_or(std::string()));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace tessaly
