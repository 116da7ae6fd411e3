// The strict decoders take any bytes; what they give must be valid UTF-8.
#include <cstdint>
#include <cstdlib>

#include "documents/text_encodings.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaly::text_encoding;
  std::string_view bytes = tessaly::fuzz::as_text(data, size);
  for (text_encoding e : {text_encoding::utf8, text_encoding::shift_jis, text_encoding::cp932}) {
    auto text = tessaly::decode_strict(e, bytes);
    if (text && !tessaly::decode_strict(text_encoding::utf8, *text)) std::abort();
  }
  return 0;
}
