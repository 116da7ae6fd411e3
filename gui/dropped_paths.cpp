#include "gui/dropped_paths.h"

#include "cipher/utf8.h"

namespace tessaly {
namespace {

// The bytes that the characters stand for, when every one is below U+0100
// and one at least above U+007F.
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

// How many leading characters name the scheme and this host: "file:" and a
// local host before a path from the root. The prefixes are ASCII, so the
// count holds for both readings of an item.
std::size_t local_prefix_length(std::string_view item, std::string_view this_host) {
  std::string_view rest = item;
  if (rest.starts_with("file:")) rest.remove_prefix(5);
  if (rest.starts_with("//")) rest.remove_prefix(2);
  if (rest.starts_with('/')) return item.size() - rest.size();
  for (std::string_view host : {std::string_view("localhost"), this_host}) {
    if (!host.empty() && rest.starts_with(host) && rest.substr(host.size()).starts_with('/')) {
      return item.size() - rest.size() + host.size();
    }
  }
  return 0;
}

struct dropped_path {
  std::string text;   // the item as it is
  std::string bytes;  // the bytes its characters stand for
  bool has_bytes;
};

std::string chosen_reading(const dropped_path& path, const path_exists& exists) {
  if (!path.has_bytes) return path.text;
  if (exists(path.bytes)) return path.bytes;
  if (exists(path.text)) return path.text;
  return is_utf8(path.bytes) ? path.bytes : path.text;
}

}  // namespace

std::vector<std::string> paths_from_dropped_uris(const std::vector<std::string>& items,
                                                 std::string_view this_host,
                                                 const path_exists& exists) {
  std::vector<dropped_path> paths;
  bool in_comment = false;
  for (const std::string& item : items) {
    if (item.starts_with('#')) {
      in_comment = true;
      continue;
    }
    const std::size_t prefix = local_prefix_length(item, this_host);
    dropped_path piece{item.substr(prefix), {}, false};
    piece.has_bytes = as_bytes(piece.text, piece.bytes);
    const bool from_root = piece.text.starts_with('/');
    const bool is_uri = piece.text.find("://") != std::string::npos;
    if (!from_root && in_comment) continue;  // the rest of the comment's line
    in_comment = false;
    if (!from_root && !is_uri && !paths.empty()) {
      dropped_path& last = paths.back();
      last.text += " " + piece.text;
      last.bytes += " " + (piece.has_bytes ? piece.bytes : piece.text);
      last.has_bytes = last.has_bytes || piece.has_bytes;
      continue;
    }
    if (!piece.has_bytes) piece.bytes = piece.text;
    paths.push_back(std::move(piece));
  }
  std::vector<std::string> chosen;
  for (const dropped_path& path : paths) chosen.push_back(chosen_reading(path, exists));
  return chosen;
}

}  // namespace tessaly
