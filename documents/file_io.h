// Reading whole files with a size bound, writing files so that each is
// complete or absent, and the byte copy of an input. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

enum class read_status { ok, cannot_open, too_large };

struct read_result {
  read_status status;
  std::string bytes;  // the whole content when status is ok
};

// Reads the whole of `path` when it is a regular file of at most `max_bytes`.
read_result read_whole_file(const std::string& path, std::uint64_t max_bytes);

// Writes `bytes` to a temporary file in the folder of `path` and renames it
// over `path`. On failure nothing is left behind: no partial file, no
// temporary file, and a former file of that name is untouched.
bool write_file_atomically(const std::string& path, std::string_view bytes);

// Byte copy of `input` to `copy`, complete or absent like write_file_atomically.
bool copy_input(const std::string& input, const std::string& copy);

}  // namespace tessaly
