/*
 * Leaves the check for a free name and the rename to one kernel call, and parses the umask from
 * procfs text.
 */
#include <fcntl.h>
#include <stdio.h>

#include <cstdio>

#include "documents/system_file_calls.h"

namespace tessaly {

int rename_no_replace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// From the process status; without /proc (a container or chroot) nothing.
std::optional<unsigned> process_umask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return std::nullopt;
  std::optional<unsigned> mask;
  char line[256];
  while (!mask && std::fgets(line, sizeof line, status)) {
    unsigned value;
    // The mask is octal, so "Umask: 0022" gives 18; a line without that prefix leaves `mask` empty
    // and reading goes on.
    if (std::sscanf(line, "Umask: %o", &value) == 1) mask = value;
  }
  std::fclose(status);
  return mask;
}

}  // namespace tessaly
