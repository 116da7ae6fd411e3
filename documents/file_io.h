// Reading whole files with a size bound, writing files so that each is
// complete or absent, and the byte copy of an input. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

struct pieces_result {
  read_status status;       // ok or cannot_open
  std::uint64_t bytes_read;  // in all pieces handed over
};

// Hands the content of `path`, when it is a regular file, to `piece` in
// pieces of at most `piece_size` bytes, in order. Stops early, still ok,
// when `piece` returns false. Memory stays at one piece, whatever the size.
pieces_result read_file_in_pieces(const std::string& path, std::size_t piece_size,
                                  const std::function<bool(std::string_view)>& piece);

// A file written piece by piece that is complete or absent: the pieces go
// to a temporary file in the folder of `path`, which commit() renames over
// `path`. A writer that ends without a successful commit removes its
// temporary file, and a former file of that name stays untouched.
class file_writer {
 public:
  explicit file_writer(const std::string& path);
  ~file_writer();
  file_writer(const file_writer&) = delete;
  file_writer& operator=(const file_writer&) = delete;

  // False once any write has failed (also when the file could not be made).
  bool write(std::string_view bytes);
  bool commit();

 private:
  struct parts;
  std::unique_ptr<parts> parts_;
};

// Writes `bytes` to a temporary file in the folder of `path` and renames it
// over `path`. On failure nothing is left behind: no partial file, no
// temporary file, and a former file of that name is untouched.
bool write_file_atomically(const std::string& path, std::string_view bytes);

// Byte copy of `input` to `copy`, complete or absent like write_file_atomically.
bool copy_input(const std::string& input, const std::string& copy);

}  // namespace tessaly
