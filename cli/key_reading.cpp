/*
 * Turns a key file into key parameters, or into one error line and nothing. The bytes pass from
 * the judged read to a key string and from there to the parameters, and each stage can end the
 * attempt with its own message.
 */
#include "cli/key_reading.h"

#include <ostream>
#include <variant>

#include "app/config_files.h"
#include "cli/trusted_key_file.h"

namespace tessaly {

std::optional<key_parameters> read_cli_key(const std::string& path, std::ostream& err) {
  const key_read file = read_trusted_key_file(path, max_key_file_bytes);
  // Starts as cannot_read, so that case below only has to break.
  std::variant<std::string, key_file_failure> key_string = key_file_failure::cannot_read;
  switch (file.status) {
    case key_read_status::read:
      key_string = key_string_from_bytes(file.bytes);
      break;
    case key_read_status::untrusted:
      err << "tessaly-cli: the key file " << path << ' ' << file.fault << '\n';
      return std::nullopt;
    case key_read_status::missing:
      key_string = key_file_failure::missing;
      break;
    case key_read_status::cannot_read:
      break;
  }
  if (const auto* failure = std::get_if<key_file_failure>(&key_string)) {
    err << "tessaly-cli: " << describe(*failure, path);
    if (*failure == key_file_failure::missing) {
      err << " (tessaly-cli new-key makes one; --key-file names another)";
    }
    err << '\n';
    return std::nullopt;
  }
  std::optional<key_parameters> key = make_key_parameters(std::get<std::string>(key_string));
  // The empty key is still returned below, after its message.
  if (!key) {
    err << "tessaly-cli: " << describe(key_file_failure::no_key, path) << '\n';
  }
  return key;
}

}  // namespace tessaly
