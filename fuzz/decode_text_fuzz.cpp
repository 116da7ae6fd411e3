// decode_text must refuse or decode any input, never crash or hang.
#include <cstdint>

#include "cipher/decoder.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view unit = tessaly::fuzz::as_text(data, size);
  for (int rtnum : {0, 407, 1000}) {
    tessaly::decode_text(unit, tessaly::key_parameters{9 + static_cast<int>(size % 60), rtnum});
  }
  return 0;
}
