/*
 * Fills a staged file and then publishes it under a timestamped name, moving on second by second
 * while names are taken. write_output() and the publishing copy_input() reach publish_output()
 * only after every byte has been accepted, so a failed read or write publishes nothing. Whether a
 * name is free is settled by publish_as() itself, not by an earlier look.
 */
#include "documents/output_files.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "documents/native_paths.h"
#include "documents/paths.h"

namespace tessaly {
namespace {

// More seconds than any folder holds outputs of one name.
constexpr int max_later_seconds = 24 * 60 * 60;

// A name held by anything at all, a dangling link included.
bool name_in_use(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_type type =
      std::filesystem::symlink_status(native_path(path), error).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

}  // namespace

std::string output_slot::path(std::string_view timestamp) const {
  return output_name(folder, prefix, stem, timestamp, suffix);
}

published_output publish_output(staged_file& file, const output_slot& slot,
                                const std::string& timestamp, const output_slot* partner) {
  std::optional<std::string> at = timestamp;
  // With the slot's name taken at 10:00:00 and the partner's at 10:00:01, the file lands at
  // 10:00:02. Each `continue`, also the one inside the switch, goes on to next_second(), and an
  // empty result from it ends the search.
  for (int tries = 0; at && tries <= max_later_seconds; ++tries, at = next_second(*at)) {
    if (partner != nullptr && name_in_use(partner->path(*at))) continue;
    const std::string path = slot.path(*at);
    switch (file.publish_as(path)) {
      case publish_status::published:
        return {true, path, *at};
      case publish_status::name_taken:
        continue;
      case publish_status::failed:
        return {};
    }
  }
  return {};
}

published_output write_output(const output_slot& slot, const std::string& timestamp,
                              std::string_view bytes, const std::string& permissions_of,
                              const output_slot* partner) {
  staged_file file(slot.folder);
  if (!permissions_of.empty()) file.limit_permissions_to(permissions_of);
  if (!file.write(bytes)) return {};
  return publish_output(file, slot, timestamp, partner);
}

copy_status copy_input(const std::string& input, staged_file& file) {
  constexpr std::size_t piece_size = std::size_t{1} << 16;
  bool written = file.ready();
  const pieces_result read = read_file_in_pieces(input, piece_size, [&](std::string_view piece) {
    // Once a piece is refused, `written` stays false and no later piece reaches the file.
    written = written && file.write(piece);
    return written;
  });
  if (read.status == read_status::ok && written) return copy_status::copied;
  // Part of the input is no copy of it.
  file.discard();
  // `written` turns false only when `file` is not ready or refuses a piece, so if it is still true
  // the reading failed.
  return written ? copy_status::unreadable : copy_status::write_failed;
}

published_output copy_input(const std::string& input, const output_slot& slot,
                            const std::string& timestamp) {
  staged_file file(slot.folder);
  file.limit_permissions_to(input);
  if (copy_input(input, file) != copy_status::copied) return {};
  return publish_output(file, slot, timestamp);
}

}  // namespace tessaly
