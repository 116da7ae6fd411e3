/*
 * Supplies the POSIX separator set; a backslash is an ordinary name character there.
 */
#include "documents/native_paths.h"

namespace tessaly {

const std::string_view path_separators = "/";

}  // namespace tessaly
