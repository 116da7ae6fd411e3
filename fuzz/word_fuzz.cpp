// Word packages and main parts of any bytes: the first byte chooses which
// entry reads the rest. A paragraph list or a named failure, never a crash;
// a list that was read, written as a new document, reads back the same
// (each CR as LF, like every break).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "documents/word_document.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes = tessaly::fuzz::as_text(data + 1, size - 1);
  const tessaly::word_read_result read = (data[0] & 1)
                                             ? tessaly::read_paragraphs_from_main_part(bytes)
                                             : tessaly::read_paragraphs_from_package(bytes);
  if (read.status != tessaly::word_read_status::ok) {
    if (!read.paragraphs.empty()) std::abort();
    return 0;
  }
  std::string package;
  // Text that came out of XML can always go back into it.
  if (tessaly::build_paragraphs_package(read.paragraphs, package) !=
      tessaly::word_write_status::ok) {
    std::abort();
  }
  tessaly::paragraph_list expected;
  for (std::string_view text : read.paragraphs) {
    std::string t(text);
    std::replace(t.begin(), t.end(), '\r', '\n');
    expected.push_back(t);
  }
  const tessaly::word_read_result back = tessaly::read_paragraphs_from_package(package);
  if (back.status != tessaly::word_read_status::ok || back.paragraphs != expected) std::abort();
  return 0;
}
