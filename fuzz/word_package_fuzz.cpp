// The Word reader takes any bytes as a package: paragraphs or a named
// failure, never a crash, a hang or unbounded memory.
#include <cstdint>

#include "documents/word_document.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::read_paragraphs_from_package(tessaly::fuzz::as_text(data, size));
  return 0;
}
