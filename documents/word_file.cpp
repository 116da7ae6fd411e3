// A Word document's file, read through the file layer in the core (where the
// signal handling and the tests' fault-injecting layer see the read), then
// read as a package from memory by the Word code, which the programs on
// Linux load as the documents module.
#include "documents/file_io.h"
#include "documents/word_document.h"

namespace tessaly {

word_read_result read_paragraphs(const std::string& path) {
  const read_result file = read_whole_file(path, package_file_limit);
  switch (file.status) {
    case read_status::ok:
      return read_paragraphs_from_package(file.bytes);
    case read_status::too_large:
      return {word_read_status::too_large, {}};
    case read_status::not_found:
    case read_status::denied:
    case read_status::not_regular:
    case read_status::failed:
      break;
  }
  return {word_read_status::cannot_open, {}};
}

}  // namespace tessaly
