#include <limits.h>
#include <stdlib.h>
#include <sys/auxv.h>

#include <system_error>

#include "app/program_file.h"

namespace tessaly {

// Through /proc when it is there; else from the name that the program was
// started by as the kernel kept it, resolved against the working folder and
// through its links, as /proc would give it (a relative start names it from
// the current folder: the programs never leave it before they ask).
std::filesystem::path program_file_folder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started == nullptr || *started == '\0') return {};
  char resolved[PATH_MAX];
  if (::realpath(started, resolved) == nullptr) return {};
  return std::filesystem::path(resolved).parent_path();
}

}  // namespace tessaly
