#include "app/config_files.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "documents/file_io.h"
#include "documents/local_clock.h"
#include "documents/native_paths.h"
#include "documents/paths.h"
#include "documents/text_encodings.h"
#include "documents/text_file.h"

namespace tessaly {
namespace {

enum class raw_read { ok, missing, cannot_read };

// The bytes of `path`. Only a name that does not exist counts as missing;
// a folder, a device, a file too large or unreadable cannot be read.
raw_read read_bytes(const std::string& path, std::string& bytes) {
  read_result file = read_whole_file(path, max_key_file_bytes);
  if (file.status == read_status::ok) {
    bytes = std::move(file.bytes);
    return raw_read::ok;
  }
  return file.status == read_status::not_found ? raw_read::missing : raw_read::cannot_read;
}

// Creates `path` holding `bytes`, readable by its owner alone, never
// replacing a file that exists: the bytes are written whole under a
// temporary name in the same folder, which then takes the name only while
// it is free. On failure nothing is left behind.
enum class new_file_outcome { created, already_exists, failed };
new_file_outcome create_new_file(const std::string& path, std::string_view bytes) {
  staged_file file(utf8_text(native_path(path).parent_path()));
  file.keep_private();
  if (!file.ready() || !file.write(bytes)) return new_file_outcome::failed;
  switch (file.publish_as(path)) {
    case publish_status::published:
      return new_file_outcome::created;
    case publish_status::name_taken:
      return new_file_outcome::already_exists;
    case publish_status::failed:
      break;
  }
  return new_file_outcome::failed;
}

// A new key: the 14 digits of the local time, the same bytes in every
// ASCII-compatible code page.
std::string new_key() { return local_time_text("%Y%m%d%H%M%S"); }

// The first line with universal line ends: LF, CR LF and a lone CR each end
// a line and read as one LF, which stays on the line when it is there.
std::string first_line(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos) return text;
  return text.substr(0, end) + '\n';
}

}  // namespace

std::variant<std::string, key_file_failure> key_string_from_bytes(const std::string& bytes) {
  std::optional<std::string> text = decode_system_code_page(bytes);
  if (!text) return key_file_failure::cannot_decode;
  return first_line(*text);
}

std::variant<std::string, key_file_failure> read_existing_key_string(const std::string& path) {
  std::string bytes;
  switch (read_bytes(path, bytes)) {
    case raw_read::ok:
      return key_string_from_bytes(bytes);
    case raw_read::cannot_read:
      return key_file_failure::cannot_read;
    case raw_read::missing:
      break;
  }
  return key_file_failure::missing;
}

std::variant<std::string, key_file_failure> read_key_string(const std::string& path) {
  auto existing = read_existing_key_string(path);
  const auto* failure = std::get_if<key_file_failure>(&existing);
  if (failure == nullptr || *failure != key_file_failure::missing) return existing;

  // First start: a new key from the local time.
  const std::string key = new_key();
  if (key.size() != 14) return key_file_failure::cannot_create;
  switch (create_new_file(path, key)) {
    case new_file_outcome::created:
      return key;
    case new_file_outcome::already_exists: {
      // Another start made the key a moment ago: that one holds. (A name
      // that exists yet reads as missing is a dangling link.)
      auto made = read_existing_key_string(path);
      const auto* again = std::get_if<key_file_failure>(&made);
      if (again != nullptr && *again == key_file_failure::missing)
        return key_file_failure::cannot_read;
      return made;
    }
    case new_file_outcome::failed:
      break;
  }
  return key_file_failure::cannot_create;
}

new_key_outcome create_private_key_file(const std::string& path, std::string_view bytes) {
  // A folder that failed to be made fails the key's creation below.
  const std::filesystem::path folder = native_path(path).parent_path();
  if (!folder.empty()) make_folders(utf8_text(folder), folder_access::owner_only);
  switch (create_new_file(path, bytes)) {
    case new_file_outcome::created:
      return new_key_outcome::created;
    case new_file_outcome::already_exists:
      return new_key_outcome::exists;
    case new_file_outcome::failed:
      break;
  }
  return new_key_outcome::failed;
}

new_key_outcome create_key_file(const std::string& path) {
  const std::string key = new_key();
  if (key.size() != 14) return new_key_outcome::failed;
  return create_private_key_file(path, key);
}

std::string read_initial_folder(const std::string& path, const std::string& unset) {
  std::string bytes;
  if (read_bytes(path, bytes) != raw_read::ok) return unset;
  // UTF-8 behind a byte-order mark (a folder name that the code page could
  // not hold), else the code page. No cp932 text begins with these bytes.
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  std::optional<std::string> text =
      bytes.starts_with(mark)
          ? decode_strict(text_encoding::utf8, std::string_view(bytes).substr(3))
          : decode_system_code_page(bytes);
  if (!text) return unset;
  return first_line(*text);
}

bool write_initial_folder(const std::string& path, const std::string& folder) {
  // A folder name that the code page cannot hold is kept as marked UTF-8.
  std::optional<std::string> bytes = code_page_or_marked_utf8(folder);
  if (!bytes) return false;
  return write_file_atomically(path, *bytes);
}

std::string describe(key_file_failure failure, const std::string& path) {
  switch (failure) {
    case key_file_failure::missing:
      return "the key file " + path + " does not exist; nothing was created";
    case key_file_failure::no_key:
      return "the key file " + path +
             " holds no usable key (a line of digits, such as the 14 that Tessaly "
             "writes); it was left as it is";
    case key_file_failure::cannot_create:
      return "the key file " + path + " does not exist and cannot be created";
    case key_file_failure::cannot_read:
      return "the key file " + path + " exists but cannot be read; it was left as it is";
    case key_file_failure::cannot_decode:
      return "the key file " + path + " is not text in the system code page; it was left as it is";
  }
  return "the key file " + path + " cannot be used";
}

}  // namespace tessaly
