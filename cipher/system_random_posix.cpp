#include <unistd.h>

#include "cipher/system_random.h"

namespace tessaly {

bool system_random_bytes(std::span<unsigned char> out) {
  // getentropy blocks until the kernel's pool is ready, and refuses more
  // than 256 bytes at once.
  return out.size() <= 256 && getentropy(out.data(), out.size()) == 0;
}

}  // namespace tessaly
