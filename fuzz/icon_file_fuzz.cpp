// The icon parser takes any bytes without crashing or reading outside them,
// and every image it gives has a size within 1..256 and, for a DIB image,
// exactly four bytes for each of its pixels.
#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "app/icon_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = tessaly::parse_icon_file(tessaly::fuzz::as_text(data, size));
  if (auto* images = std::get_if<std::vector<tessaly::icon_image>>(&parsed)) {
    if (images->empty()) std::abort();
    for (const tessaly::icon_image& image : *images) {
      if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256)
        std::abort();
      if (image.png.empty() &&
          image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        std::abort();
      }
    }
  }
  return 0;
}
