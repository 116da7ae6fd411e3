#include <windows.h>

#include "documents/native_paths.h"
#include "tests/core/platform_files.h"

namespace tessaly::testing {

std::optional<unsigned> posix_mode(const std::string&) { return std::nullopt; }

bool set_posix_mode(const std::string&, unsigned) { return false; }

bool mode_bits_bind() { return false; }

bool make_fifo(const std::string&) { return false; }

bool make_symlink(const std::string& target, const std::string& path) {
  return CreateSymbolicLinkW(native_path(path).c_str(), native_path(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

std::string refusing_output() { return {}; }

}  // namespace tessaly::testing
