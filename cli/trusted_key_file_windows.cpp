// On Windows the folders are guarded by their access control lists (see
// key_file_trust_windows.cpp): the key file is read as any file is.
#include "cli/trusted_key_file.h"
#include "documents/file_io.h"

namespace tessaly {

key_read read_trusted_key_file(const std::string& path, std::uint64_t max_bytes) {
  read_result file = read_whole_file(path, max_bytes);
  key_read result;
  if (file.status == read_status::ok) {
    result.status = key_read_status::read;
    result.bytes = std::move(file.bytes);
  } else if (file.status == read_status::not_found) {
    result.status = key_read_status::missing;
  }
  return result;
}

}  // namespace tessaly
