#include "app/help_text.h"

#include <cstdint>

#include "documents/file_io.h"
#include "documents/text_encodings.h"
#include "documents/text_file.h"

namespace tessaly {
namespace {

// The supplied help texts are a few kilobytes; the bound only keeps a wrong
// file from filling the memory.
constexpr std::uint64_t max_help_bytes = 16 * 1024 * 1024;

}  // namespace

std::string help_text_from_bytes(const std::string& bytes) {
  if (!decode_strict(text_encoding::utf8, bytes)) return {};
  return with_lf_line_ends(bytes);
}

std::optional<std::string> read_help_text(const std::string& path) {
  read_result file = read_whole_file(path, max_help_bytes);
  if (file.status != read_status::ok) return std::nullopt;
  return help_text_from_bytes(file.bytes);
}

}  // namespace tessaly
