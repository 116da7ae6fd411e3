// Plain-text documents: reading with an ordered list of encodings, writing in
// the system code page with CR LF line ends. Any thread.
#pragma once

#include <optional>
#include <string>

#include "documents/text_encodings.h"

namespace tessaly {

enum class text_read_status { ok, unreadable, too_large };

struct text_read_result {
  text_read_status status;
  std::string text;  // UTF-8; each CR LF and lone CR became LF
};

// The first encoding of `encodings` that decodes the whole file gives the
// text. A file above the size bound is too_large (it cannot hold a document
// of 100 characters, nor an encoded text).
text_read_result read_text_file(const std::string& path, const encoding_list& encodings);

enum class text_write_status { ok, unrepresentable, write_failed };

// Writes `text` in the system code page, each LF as CR LF, nothing added.
// Complete or absent.
text_write_status write_text_file(const std::string& path, const std::string& text);

}  // namespace tessaly
