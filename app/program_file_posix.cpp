/*
 * Finds the folder through the Linux link /proc/self/exe; a failed read gives an empty path.
 */
#include <system_error>

#include "app/program_file.h"

namespace tessaly {

std::filesystem::path program_file_folder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace tessaly
