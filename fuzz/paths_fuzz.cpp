// Path splitting and the source stem take any name without crashing, and the
// parts of a split path put together give the name back.
#include <cstdint>
#include <cstdlib>

#include "documents/paths.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view path = tessaly::fuzz::as_text(data, size);
  tessaly::path_parts parts = tessaly::split_input_path(path);
  std::string name = parts.stem + parts.suffix;
  if (path.size() < name.size() || path.substr(path.size() - name.size()) != name) std::abort();
  auto stem = tessaly::source_stem(path);
  if (stem && stem->size() + 11 > path.size()) std::abort();
  return 0;
}
