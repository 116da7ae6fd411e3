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

// What a read gives, told apart where callers decide on it: a name that is
// not there (a first start, a key not yet made) is not an unreadable file.
enum class read_status {
  ok,
  not_found,    // no file of that name, or a folder on its way is missing
  denied,       // no permission to open or read it
  not_regular,  // a folder, a pipe or a device
  too_large,    // past the bound, or past what a file may have
  failed,       // an I/O error or anything else
};

struct read_result {
  read_status status;
  std::string bytes;     // the whole content when status is ok
  int system_error = 0;  // the system's error number, when known (for messages)
};

// Reads the whole of `path` when it is a regular file of at most `max_bytes`.
read_result read_whole_file(const std::string& path, std::uint64_t max_bytes);

struct pieces_result {
  read_status status;
  std::uint64_t bytes_read;  // in all pieces handed over
};

// Hands the content of `path`, when it is a regular file, to `piece` in
// pieces of at most `piece_size` bytes, in order. Stops early, still ok,
// when `piece` returns false. Memory stays at one piece, whatever the size.
pieces_result read_file_in_pieces(const std::string& path, std::size_t piece_size,
                                  const std::function<bool(std::string_view)>& piece);

// What tells one state of a file from another: the file itself (not another
// that took its name), its size and the moments it was last written and
// changed. Two equal states mean that, as far as the file system's clock
// tells, the file was neither replaced nor written in between.
struct file_state {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;  // nanoseconds or the system's own ticks
  std::int64_t changed = 0;
  friend bool operator==(const file_state&, const file_state&) = default;
};

// The state of the file at `path` (links followed); nothing when it cannot
// be looked at.
std::optional<file_state> state_of_file(const std::string& path);

// Writes `bytes` to a temporary file in the folder of `path` and renames it
// over `path`. On failure nothing is left behind: no partial file, no
// temporary file, and a former file of that name is untouched.
bool write_file_atomically(const std::string& path, std::string_view bytes);

enum class folder_access {
  inherited,   // as a plain mkdir gives (on POSIX 0777 less the umask)
  owner_only,  // on POSIX 0700 whatever the umask, never more open even for a
               // moment; on Windows, as inherited, the parent's access list
};

// Makes `folder` and every missing folder above it with `access`; folders
// that exist are left as they are. False when one cannot be made or the
// name is taken by something that is no folder.
bool make_folders(const std::string& folder, folder_access access);

// Removes the temporary files of finished writes whose removal failed at
// the time (another program held them past the waits). The runs call it
// as they end; it runs again as the program ends.
void remove_left_temporary_files() noexcept;

enum class publish_status {
  published,   // the file now has the name
  name_taken,  // a file of that name exists (it is untouched); another name may be tried
  failed,      // the name cannot be given (folder gone, no permission...); the file is dropped
};

// A new file written whole under a temporary name in its folder before it
// takes its final name. publish_as() gives it a name only while no file has
// that name, in one step that no other thread or process can come between,
// so an existing file is never replaced. A file never published is removed
// when the staged_file goes. Permission bits: 0666 less the umask, and no
// more than those of the file that limit_permissions_to() names, so that an
// output is never readable by more users than its input.
class staged_file {
 public:
  // Opens a temporary file in `folder`; ready() tells whether that worked.
  explicit staged_file(const std::string& folder);
  ~staged_file();
  staged_file(const staged_file&) = delete;
  staged_file& operator=(const staged_file&) = delete;

  bool ready() const;
  // Appends `bytes`; false (and the file unusable) when the write fails.
  bool write(std::string_view bytes);
  // Removes the temporary file now; the object is no longer ready and
  // publishes nothing (a copy whose input could not be read whole).
  void discard();
  // Caps the permission bits at those of `source` (a file that cannot be
  // looked at caps them at owner read and write).
  void limit_permissions_to(const std::string& source);
  // Caps the permission bits at owner read and write (a key file).
  void keep_private();

  // Gives the file the name `path` (in the folder given above) unless that
  // name exists. After `published` the object holds nothing more.
  publish_status publish_as(const std::string& path);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace tessaly
