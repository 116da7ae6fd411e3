/*
 * Rebuilds file paths from the extension's items, taken in order: each is first read again as
 * UTF-8 where its bytes allow, then loses its file scheme, and last either starts a path or
 * extends the previous one.
 */
#include "gui/dropped_paths.h"

#include <string_view>

#include "cipher/utf8.h"

namespace tessaly {
namespace {

// The bytes that the characters stand for, when every one is below U+0100.
bool as_bytes(std::string_view utf8, std::string& bytes) {
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const utf8_character c = utf8_character_at(utf8, at);
    if (!c.well_formed || c.code_point > 0xFF) return false;
    beyond_ascii |= c.code_point > 0x7F;
    bytes.push_back(static_cast<char>(c.code_point));
    at += c.length;
  }
  // Pure ASCII gives false, since both readings agree and the caller can keep the item.
  return beyond_ascii;
}

bool is_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const utf8_character c = utf8_character_at(bytes, at);
    if (!c.well_formed) return false;
    at += c.length;
  }
  return true;
}

std::string without_file_scheme(std::string path) {
  for (std::string_view prefix : {"file://localhost/", "file:///", "file:/"}) {
    if (path.starts_with(prefix)) return path.substr(prefix.size() - 1);
  }
  if (path.starts_with("localhost/")) return path.substr(9);
  return path;
}

}  // namespace

std::vector<std::string> paths_from_dropped_uris(const std::vector<std::string>& items) {
  std::vector<std::string> paths;
  for (const std::string& item : items) {
    std::string bytes;
    std::string path = without_file_scheme(as_bytes(item, bytes) && is_utf8(bytes) ? bytes : item);
    const bool continues =
        !paths.empty() && !path.starts_with('/') && path.find("://") == std::string::npos;
    if (continues) {
      paths.back() += " " + path;
    } else {
      paths.push_back(std::move(path));
    }
  }
  return paths;
}

}  // namespace tessaly
