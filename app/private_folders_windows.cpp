/*
 * Makes the whole chain of folders in one call; errors come back as false.
 */
#include <system_error>

#include "app/private_folders.h"

namespace tessaly {

bool make_private_folders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error;
}

}  // namespace tessaly
