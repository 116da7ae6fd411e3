/*
 * Asks Windows for the running program's path and returns its folder.
 */
#include <windows.h>

#include <string>

#include "app/program_file.h"

namespace tessaly {

std::filesystem::path program_file_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    // A length equal to the buffer size means a cut path, so the next try has twice the room.
    path.resize(path.size() * 2);
  }
}

}  // namespace tessaly
