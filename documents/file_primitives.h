// Everything a platform supplies to the file logic of documents/file_io.cpp
// (bounded reading, the byte copy, staged files published under a free name,
// the atomic write, the folders made for configuration and keys), which is
// written once above these calls. A port implements file_primitives in
// file_primitives_<platform>.cpp; tests put in another implementation (one
// that fails chosen calls) with use_file_primitives(). Every call may be made
// from any thread at once.
//
// Implemented by documents/file_primitives_posix.cpp (over
// documents/system_file_calls.h) and documents/file_primitives_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "documents/file_io.h"

namespace tessaly {

// How a call failed. The platform turns its own error codes into these in
// one place; interrupted calls are made again there and never show here.
enum class io_error {
  none,
  not_found,    // no file or folder of that name
  not_regular,  // a folder, a pipe or a device where a regular file was wanted
  exists,       // the name is taken
  unsupported,  // the file system lacks the call or the flag
  too_large,    // past the size that a file or this process may have
  no_space,     // the disk or the quota is full
  denied,       // no permission
  failed,       // an I/O error or anything else
};

struct io_status {
  io_error error = io_error::none;
  int system_error = 0;  // the errno value (on Windows the nearest one), for messages
  // Another program may hold the file for a moment (on Windows a sharing
  // or lock violation, or access denied, as a resident scanner's open
  // gives): the same call may work a little later. Never set on POSIX.
  bool held = false;
  bool ok() const { return error == io_error::none; }
};

// An open file: a descriptor or a handle; no_file when none.
using file_handle = std::intptr_t;
constexpr file_handle no_file = -1;

// Who may use a file: permission bits and a group on POSIX. On Windows a
// file's own access list (one with entries of its own, not only those its
// folder passes on) travels in `access_list`. A new file there gets a list
// that lets its owner alone in when `mode` grants neither group nor others
// anything; otherwise `access_list` when there is one, else its folder's.
struct file_access {
  std::uint32_t mode = 0777;
  std::optional<std::uint32_t> group;
  bool regular = true;      // access_of(): whether the file is a regular file
  std::string access_list;  // Windows: the list's bytes; empty: none of its own
};

class file_primitives {
 public:
  virtual ~file_primitives() = default;

  // Opens `path` for reading when it is a regular file (a pipe is refused at
  // once, without waiting for a writer); gives its size.
  virtual io_status open_for_reading(const std::string& path, file_handle& file,
                                     std::uint64_t& size) = 0;
  // Reads at most `size` bytes at the file's position; `done` is 0 only at
  // the end of the file.
  virtual io_status read(file_handle file, char* data, std::size_t size, std::size_t& done) = 0;
  // The state of the file at `path`, links followed.
  virtual io_status state(const std::string& path, file_state& state) = 0;

  // Makes a new empty file of a free name beginning ".tessaly-" in
  // `folder`, open for writing (on Windows shared for deleting); gives its
  // path. The caller registers it for removal on signals.
  virtual io_status create_temporary(const std::string& folder, file_handle& file,
                                     std::string& path) = 0;
  // Creates `path` open for writing only when no file has that name.
  virtual io_status create_exclusive(const std::string& path, file_handle& file) = 0;
  // Writes at most `size` bytes; `done` says how many (more than 0 on success).
  virtual io_status write(file_handle file, const char* data, std::size_t size,
                          std::size_t& done) = 0;
  // Flushes the file's content to the disk.
  virtual io_status sync(file_handle file) = 0;
  // Closes the file; a failure may be a delayed write error. The handle is
  // released whatever the result.
  virtual io_status close(file_handle file) = 0;

  // The access that a plain create gives a new file (0666 less the umask).
  virtual file_access new_file_access() = 0;
  // The access of the file at `path`, links followed.
  virtual io_status access_of(const std::string& path, file_access& access) = 0;
  // Gives the open file `access`: its mode, and its group when one is given
  // (where the user may not, the group's bits are dropped instead); on
  // Windows its access list, as file_access says.
  virtual io_status set_access(file_handle file, const file_access& access) = 0;

  // Renames `from` to `to` only while no file has the name `to`, in one step;
  // `exists` when one has, `unsupported` when the file system cannot.
  virtual io_status rename_without_replacing(const std::string& from, const std::string& to) = 0;
  // Gives the file `from` the second name `to` while that name is free.
  virtual io_status link(const std::string& from, const std::string& to) = 0;
  // Renames `from` to `to`, replacing a file of that name in one step.
  virtual io_status rename_replacing(const std::string& from, const std::string& to) = 0;
  // Removes the name `path`.
  virtual io_status remove(const std::string& path) = 0;
  // Makes the renames in `folder` durable, where the platform needs that.
  virtual io_status sync_folder(const std::string& folder) = 0;

  // Makes the folder `path`, whose parent exists, with `access`; `exists`
  // when a folder of that name is there, `not_regular` when something else
  // has the name.
  virtual io_status make_folder(const std::string& path, folder_access access) = 0;
};

// The platform's own primitives.
file_primitives& platform_file_primitives();

// The primitives that the file logic uses: the platform's, unless a test
// put in others.
file_primitives& current_file_primitives();

// Puts in `primitives` (nullptr: the platform's again); they must outlive
// their use. For tests, while no other thread reads or writes files.
void use_file_primitives(file_primitives* primitives);

}  // namespace tessaly
