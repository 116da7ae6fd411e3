// On Windows a key file's place is judged by the access lists of the file
// and its folder (key_file_trust_windows.cpp), then the file is read. The
// judgement goes by name: Windows keeps a file that is open from being
// renamed or removed only while the reader's handle holds it, and the
// access lists that the check reads are the ones that decide who may swap it.
#include "cli/key_file_trust.h"
#include "cli/trusted_key_file.h"
#include "documents/file_io.h"

namespace tessaly {

key_read read_trusted_key_file(const std::string& path, std::uint64_t max_bytes) {
  key_read result;
  if (std::optional<std::string> why = untrusted_key_place(path)) {
    result.status = key_read_status::untrusted;
    result.fault = *why + "; keep it in a folder of your own";
    return result;
  }
  read_result file = read_whole_file(path, max_bytes);
  if (file.status == read_status::ok) {
    result.status = key_read_status::read;
    result.bytes = std::move(file.bytes);
  } else if (file.status == read_status::not_found) {
    result.status = key_read_status::missing;
  }
  return result;
}

}  // namespace tessaly
