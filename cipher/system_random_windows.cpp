#include <windows.h>
// After windows.h, which defines its types.
#include <bcrypt.h>

#include "cipher/system_random.h"

namespace tessaly {

bool system_random_bytes(std::span<unsigned char> out) {
  return out.size() <= 256 && BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace tessaly
