/*
 * Keeps one process-wide pointer to the primitives in use, read and swapped atomically, and falls
 * back to the platform's object while it is null.
 */
#include "documents/file_primitives.h"

#include <atomic>

namespace tessaly {
namespace {

// nullptr: the platform's own.
std::atomic<file_primitives*> chosen{nullptr};

}  // namespace

file_primitives& current_file_primitives() {
  file_primitives* primitives = chosen.load();
  return primitives != nullptr ? *primitives : platform_file_primitives();
}

void use_file_primitives(file_primitives* primitives) { chosen.store(primitives); }

}  // namespace tessaly
