// Plain-text documents: reading with an ordered list of encodings, and the
// bytes of written text files (system code page, CR LF line ends). Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "documents/output_files.h"
#include "documents/text_encodings.h"

namespace tessaly {

enum class text_read_status {
  ok,
  cannot_read,  // the file could not be opened or read (missing, a folder, no
                // permission, held shut by another program, an I/O error)
  unreadable,   // read whole, but valid in none of the encodings
  too_large,    // above text_file_size_bound
};

struct text_read_result {
  text_read_status status;
  std::string text;  // UTF-8; each CR LF and lone CR became LF
};

// Files above this size are not loaded. A document of 100 characters takes
// at most 300 bytes in any of the encodings, an encoded text 1001, so such
// a file cannot hold either.
inline constexpr std::uint64_t text_file_size_bound = 64 * 1024;

// The first encoding of `encodings` that decodes the whole file gives the
// text; each CR LF and each lone CR become LF, and nothing else changes (a
// UTF-8 byte-order mark stays as U+FEFF). A file that begins with a UTF-16
// or UTF-32 byte-order mark is read in that form alone, whatever the list
// (decode_marked_unicode: its mark stays as U+FEFF too). Otherwise the status
// says why not.
text_read_result read_text_file(const std::string& path, const encoding_list& encodings);

// `text` with universal line ends: each CR LF pair and each CR standing
// alone become one LF.
std::string with_lf_line_ends(std::string_view text);

// UTF-8 `text` as a file that begins with exactly one byte-order mark: the
// mark is put in front unless the text begins with U+FEFF, which then is
// the mark (and reads back as the same text).
std::string utf8_with_byte_order_mark(std::string_view text);

// `text` in the system code page, or, when the code page cannot hold it, as
// utf8_with_byte_order_mark(text); nothing when `text` is not UTF-8.
std::optional<std::string> code_page_or_marked_utf8(std::string_view text);

// The bytes of a written text file: `text` in the system code page, each LF
// as CR LF and every other character unchanged, no byte-order mark and no
// final line break. A text that the code page cannot hold (an emoji, "ü" or
// U+FEFF on a cp932 system) is written as UTF-8 with a byte-order mark
// instead (a text that begins with U+FEFF gets no second mark), so that no
// text is lost. Nothing when `text` is not UTF-8.
std::optional<std::string> text_file_bytes(const std::string& text);

// Writes text_file_bytes(text) as a new file with write_output()
// (documents/output_files.h); nothing is published when `text` is not UTF-8.
published_output write_text_file(const output_slot& slot, const std::string& timestamp,
                                 const std::string& text, const std::string& permissions_of,
                                 const output_slot* partner = nullptr);

}  // namespace tessaly
