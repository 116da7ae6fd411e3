// Random bytes from the operating system's own generator, for new keys: the
// kernel's (getentropy) on POSIX, BCryptGenRandom on Windows. Any thread.
//
// Implemented by cipher/system_random_posix.cpp and
// cipher/system_random_windows.cpp.
#pragma once

#include <span>

namespace tessaly {

// Fills `out` (at most 256 bytes); false when the system gives none, and
// then `out` holds nothing of worth.
bool system_random_bytes(std::span<unsigned char> out);

}  // namespace tessaly
