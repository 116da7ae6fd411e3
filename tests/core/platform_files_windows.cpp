#include "tests/core/platform_files.h"

namespace tessaly::testing {

std::optional<unsigned> posix_mode(const std::string&) { return std::nullopt; }

bool set_posix_mode(const std::string&, unsigned) { return false; }

std::optional<unsigned> set_creation_mask(unsigned) { return std::nullopt; }

bool mode_bits_bind() { return false; }

bool make_fifo(const std::string&) { return false; }

// Windows makes symbolic links for administrators (or in developer mode)
// only, and Wine makes them as POSIX links with POSIX renaming rules.
bool make_symlink(const std::string&, const std::string&) { return false; }

bool names_take_control_characters() { return false; }

std::string refusing_output() { return {}; }

}  // namespace tessaly::testing
