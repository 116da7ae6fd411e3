// The texts of the two help files, as the help viewers show them. Pure file
// and byte work without Tk; any thread.
#pragma once

#include <optional>
#include <string>

namespace tessaly {

// What a help file shows: its bytes as UTF-8 with universal line ends (CR LF
// and a lone CR each become one line feed); a byte-order mark stays as the
// first character. Bytes that are not valid UTF-8 give an empty text.
std::string help_text_from_bytes(const std::string& bytes);

// The text of the help file `path`, or nullopt when it cannot be read (it
// is missing, no regular file, or far larger than any help text).
std::optional<std::string> read_help_text(const std::string& path);

}  // namespace tessaly
