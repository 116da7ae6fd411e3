// The main part's XML alone: any bytes give paragraphs or a named failure;
// paragraphs that were read can be written into a new package.
#include <cstdint>
#include <cstdlib>

#include "documents/word_document.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::word_read_result r = tessaly::read_paragraphs_from_main_part(tessaly::fuzz::as_text(data, size));
  if (r.status != tessaly::word_read_status::ok) return 0;
  std::string package;
  if (tessaly::build_paragraphs_package(r.paragraphs, package) == tessaly::word_write_status::ok) {
    tessaly::word_read_result back = tessaly::read_paragraphs_from_package(package);
    if (back.status != tessaly::word_read_status::ok) std::abort();
    // Every CR comes back as a break, so compare with CR read as LF.
    tessaly::paragraph_list expected = r.paragraphs;
    for (std::string& p : expected)
      for (char& c : p)
        if (c == '\r') c = '\n';
    if (back.paragraphs != expected) std::abort();
  }
  return 0;
}
