/*
 * Reads, creates and names the protected key file, and words its failures. A read hands the file's
 * bytes to protected_key_from_bytes, which turns the state of the parsed line into a file status,
 * with a key only when it loaded. Creation goes the other way, from random bytes to a line on
 * disk, and reports just the new key's id.
 */
#include "app/protected_key_file.h"

#include "app/conf_paths.h"
#include "app/config_files.h"
#include "cipher/crypto_library.h"
#include "cipher/system_random.h"
#include "documents/file_io.h"
#include "documents/native_paths.h"

namespace tessaly {
protected_key_file read_protected_key_file(const std::string& path) {
  read_result file = read_whole_file(path, max_protected_key_bytes);
  if (file.status == read_status::ok) return protected_key_from_bytes(file.bytes);
  // Only a file that is not there counts as absent; any other failed read gives cannot_read, so an
  // unreadable key is not taken for none.
  const bool missing = file.status == read_status::not_found;
  // A read that failed midway may have left part of the key here.
  wipe(file.bytes);
  return {missing ? protected_key_file_status::absent : protected_key_file_status::cannot_read,
          nullptr};
}

protected_key_file protected_key_from_bytes(std::string& bytes) {
  protected_key_line_result line = read_protected_key_line(bytes);
  // Wiped before the status is looked at, so a refused line is cleared from the caller's string
  // too.
  wipe(bytes);
  switch (line.status) {
    case protected_key_line_status::loaded:
      return {protected_key_file_status::loaded, std::move(line.key)};
    case protected_key_line_status::wrong_form:
      return {protected_key_file_status::wrong_form, nullptr};
    case protected_key_line_status::wrong_id:
      break;
  }
  return {protected_key_file_status::wrong_id, nullptr};
}

std::string protected_key_path_for(const std::string& key_file_path) {
  // The folder as the user wrote it, separators and all, so that messages
  // name both files alike.
  const std::size_t end = key_file_path.find_last_of(path_separators);
  // The last separator is kept: conf/tt.hed gives conf/pk.hed, and a bare tt.hed gives pk.hed.
  const std::string folder = end == std::string::npos ? "" : key_file_path.substr(0, end + 1);
  return folder + protected_key_file_name;
}

new_protected_key create_protected_key_file(const std::string& path) {
  protected_master master{};
  if (!system_random_bytes(master)) return {new_protected_key_outcome::failed, {}};
  std::string line = protected_key_line(master);
  const std::shared_ptr<const protected_key> key = protected_key::derive(master);
  wipe(master);
  // Checked before the file is touched, so a key that cannot be derived never reaches the disk.
  if (line.empty() || key == nullptr) return {new_protected_key_outcome::failed, {}};
  const new_key_outcome created = create_private_key_file(path, line);
  wipe(line);
  switch (created) {
    case new_key_outcome::created:
      // The id comes from the key derived above; the file is not read back.
      return {new_protected_key_outcome::created, key_id_text(key->id())};
    case new_key_outcome::exists:
      return {new_protected_key_outcome::exists, {}};
    case new_key_outcome::failed:
      break;
  }
  return {new_protected_key_outcome::failed, {}};
}

std::string describe(protected_key_file_status status, const std::string& path) {
  switch (status) {
    case protected_key_file_status::absent:
    case protected_key_file_status::loaded:
      return {};
    case protected_key_file_status::cannot_read:
      return "the protected key file " + path + " exists but cannot be read; it was left as it is";
    case protected_key_file_status::wrong_form:
      return "the protected key file " + path +
             " holds no protected key (one line TPK1-..., as tessaly-cli new-protected-key "
             "writes it); it was left as it is";
    case protected_key_file_status::wrong_id:
      return "the protected key file " + path +
             " is damaged: its key id does not fit its key; it was left as it is (restore it "
             "from a copy)";
  }
  return "the protected key file " + path + " cannot be used";
}

}  // namespace tessaly
