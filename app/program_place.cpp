#include "app/program_place.h"

#include <cstdint>
#include <filesystem>

#include "app/conf_paths.h"
#include "documents/file_io.h"
#include "documents/native_paths.h"

namespace tessaly {

namespace {

// The supplied files are a few kilobytes; the bound only keeps a wrong
// file from filling the memory.
constexpr std::uint64_t max_supplied_bytes = 16u << 20;

// Puts the supplied file `from` at `to` whole or not at all: staged under a
// temporary name, then named while the name is free. A file there that is
// a cut-short start of the supplied one (a first start of an older version
// ended in the middle of its copy) is replaced whole; any other stays (a
// help text the user edited). False when the copy failed.
bool copy_supplied_file(const std::string& from, const std::string& to) {
  const read_result supplied = read_whole_file(from, max_supplied_bytes);
  if (supplied.status != read_status::ok) return false;
  staged_file file(utf8_text(native_path(to).parent_path()));
  if (!file.write(supplied.bytes)) return false;
  switch (file.publish_as(to)) {
    case publish_status::published:
      return true;
    case publish_status::name_taken:
      break;
    case publish_status::failed:
      return false;
  }
  const read_result there = read_whole_file(to, max_supplied_bytes);
  if (there.status != read_status::ok) return false;
  const bool cut_short =
      there.bytes.size() < supplied.bytes.size() && supplied.bytes.starts_with(there.bytes);
  return !cut_short || write_file_atomically(to, supplied.bytes);
}

}  // namespace

bool prepare_program_place(const program_place& place) {
  const std::filesystem::path conf = native_path(place.folder) / config_folder;
  if (!make_folders(utf8_text(conf), folder_access::inherited)) return false;
  if (place.supplied_conf.empty()) return true;
  bool copied = true;
  for (const char* name : supplied_config_files) {
    copied &= copy_supplied_file(utf8_text(native_path(place.supplied_conf) / name),
                                 utf8_text(conf / name));
  }
  return copied;
}

}  // namespace tessaly
