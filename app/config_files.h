// The two files that the program keeps in its configuration folder: the key
// file tt.hed and the initial-folder file dpath.hed. Plain file work, no Tk;
// called on the UI thread by the desktop program and by tessaly-cli.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tessaly {

enum class key_file_failure {
  missing,        // does not exist, and was not to be created
  cannot_create,  // missing, and could not be created or written
  cannot_read,    // exists but cannot be opened or read; never replaced
  cannot_decode,  // exists but is not text in the system code page; never replaced
  no_key,         // reads, but gives no key parameters (empty, letters, too
                  // short); never replaced
};

// Both files hold one short line; anything far larger is no file of ours.
inline constexpr std::uint64_t max_key_file_bytes = 1 << 20;

// The key string held by the bytes of a key file: their first line, read
// in the system code page with universal line ends, with its one line feed
// when a line break follows it.
std::variant<std::string, key_file_failure> key_string_from_bytes(const std::string& bytes);

// Gives the key string: the first line of `path`, read in the system code
// page with universal line ends, with its one line feed when a line break
// follows it. A missing file is created with the 14 digits of the local time
// ("%Y%m%d%H%M%S", no line break) and those digits are returned.
std::variant<std::string, key_file_failure> read_key_string(const std::string& path);

// The same without ever creating the file: a missing file is `missing`.
std::variant<std::string, key_file_failure> read_existing_key_string(const std::string& path);

enum class new_key_outcome { created, exists, failed };

// Writes a new key (the 14 digits of the local time) to `path`, readable by
// its owner alone, unless a file of that name exists: that one is never
// replaced. Missing folders on the way are made for the owner alone
// (make_folders in documents/file_io.h).
new_key_outcome create_key_file(const std::string& path);

// The same for any key file: writes `bytes` whole to `path`, readable by its
// owner alone, unless a file of that name exists (never replaced); missing
// folders on the way are made for the owner alone.
new_key_outcome create_private_key_file(const std::string& path, std::string_view bytes);

// Gives the folder in which a file chooser opens: the first line of `path`
// as stored (with its line feed if one follows; UTF-8 after a byte-order
// mark, else the system code page), "" for an empty file, or `unset` (the
// copy's default_chooser_folder, app/program_place.h) when the file cannot
// be read.
std::string read_initial_folder(const std::string& path, const std::string& unset);

// Replaces the content of `path` with `folder` in the system code page (as
// UTF-8 behind a byte-order mark when the code page cannot hold it), no line
// break. Returns false when the file cannot be opened or written.
bool write_initial_folder(const std::string& path, const std::string& folder);

// One line naming the failure, for stderr.
std::string describe(key_file_failure failure, const std::string& path);

}  // namespace tessaly
