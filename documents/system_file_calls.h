// The two file calls under the POSIX file primitives
// (documents/file_primitives_posix.cpp) that POSIX leaves to each system.
// Implemented by documents/system_file_calls_linux.cpp; another POSIX system
// supplies its own file. Any thread.
#pragma once

#include <optional>

namespace tessaly {

// Renames `from` to `to` only while `to` is free, in one step: 0, or -1 with
// errno (EEXIST when `to` exists; EINVAL, ENOSYS or EOPNOTSUPP where the file
// system or the system lacks such a rename).
int rename_no_replace(const char* from, const char* to);

// The process's umask, read without setting it (the umask is process-wide:
// another thread's file would be made under the changed mask); nullopt when
// the system cannot tell it.
std::optional<unsigned> process_umask();

}  // namespace tessaly
