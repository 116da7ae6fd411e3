/*
 * Converts between UTF-8 strings and std::filesystem paths through char8_t text, which the library
 * takes as UTF-8 whatever the code page.
 */
#include "documents/native_paths.h"

#include <system_error>

namespace tessaly {

std::filesystem::path native_path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool enter_folder(const std::string& folder) {
  std::error_code error;
  std::filesystem::current_path(native_path(folder), error);
  return !error;
}

std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tessaly
