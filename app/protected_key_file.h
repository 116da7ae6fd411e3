// The protected key file pk.hed, beside the key file tt.hed: whether the
// program runs in protected mode, and with which key. Plain file work, no
// Tk; called on the main thread before any worker starts. The key's bytes
// go nowhere but into the protected_key object (and, when a new key is
// made, the file); every copy on the way is wiped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cipher/protected_key.h"

namespace tessaly {

enum class protected_key_file_status {
  absent,       // no such file: the digit cipher alone
  loaded,       // key holds the protected key
  cannot_read,  // exists but cannot be opened or read (a folder, too large, denied)
  wrong_form,   // not the one line that new-protected-key writes
  wrong_id,     // the line's key id does not fit its key: a damaged copy
};

struct protected_key_file {
  protected_key_file_status status;
  std::shared_ptr<const protected_key> key;  // when loaded
};

// The file holds one line of 79 characters; anything far larger is none.
inline constexpr std::uint64_t max_protected_key_bytes = 4096;

// Reads `path`; never creates, changes or removes it.
protected_key_file read_protected_key_file(const std::string& path);

// The key in the whole content of a protected key file, read by the caller;
// `bytes` is wiped.
protected_key_file protected_key_from_bytes(std::string& bytes);

// The protected key file that goes with the key file `key_file_path`: pk.hed
// in the same folder.
std::string protected_key_path_for(const std::string& key_file_path);

enum class new_protected_key_outcome { created, exists, failed };

struct new_protected_key {
  new_protected_key_outcome outcome;
  std::string key_id;  // created: the new key's id (8 hex digits)
};

// Writes a new protected key, 32 bytes from the strongest random source, to
// `path`, readable by its owner alone, unless a file of that name exists:
// that one is never replaced. Missing folders are made for the owner alone.
new_protected_key create_protected_key_file(const std::string& path);

// One line naming a failure of read_protected_key_file, for stderr and the
// start-up report ("" for absent and loaded).
std::string describe(protected_key_file_status status, const std::string& path);

}  // namespace tessaly
