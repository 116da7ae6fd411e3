#include <sys/stat.h>

#include <cerrno>

#include "app/private_folders.h"

namespace tessaly {

bool make_private_folders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0) {
      // The umask may have taken bits away (0500 under umask 0277): give
      // back the owner's, which new-key needs to write the key there.
      if (::chmod(made.c_str(), 0700) != 0) return false;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  return true;
}

}  // namespace tessaly
