// The ZIP side of a Word package: opening the archive, finding the main part
// through the package relationships and content types, and inflating a part
// in chunks under a bound on its size. A package belongs to one thread.
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "documents/word_document.h"

namespace tessaly::word_package {

struct zip_discarder {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using zip_handle = std::unique_ptr<zip_t, zip_discarder>;

struct opened_package {
  word_read_status status;  // ok, cannot_open or not_a_package
  zip_handle zip;           // when ok
};

// `bytes` must stay alive as long as the package is used.
opened_package open_package_bytes(std::string_view bytes);

struct main_part {
  word_read_status status;  // ok, missing_part, not_a_document, damaged, unparsable or too_large
  zip_uint64_t index;       // the archive entry, when ok
};

// Follows the package's officeDocument relationship to the main part and
// accepts it only with the content type of a plain word-processing document.
main_part find_main_part(zip_t* zip);

// Hands the inflated bytes of entry `index` to `sink` in chunks. Refuses the
// part as too_large when the directory gives a size past `limit` (before
// inflating anything), and as damaged as soon as more bytes come out than the
// directory gave. When `sink` returns false, inflating stops and the result
// is ok: the sink knows why it stopped.
word_read_status inflate_part(zip_t* zip, zip_uint64_t index, std::uint64_t limit,
                              const std::function<bool(std::string_view)>& sink);

}  // namespace tessaly::word_package
