// Reading a key file so that what is read is the file whose place was
// judged: the file is opened first, without following a symbolic link as
// its last part, and the open file and every folder that its name passes
// through, up to the root, are judged by the rules of
// cli/key_file_trust.h; the bytes then come from that same open file. A
// folder swapped, or a link put in the key's place, after the judgement
// cannot bring another file in. Works for any key file (tt.hed, pk.hed, one
// that --key-file names).
//
// The account list is walked with the C library's shared cursor
// (getpwent, getgrent): call from one thread at a time.
//
// Implemented by cli/key_file_trust_posix.cpp (beside the judgement it shares)
// and cli/trusted_key_file_windows.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace tessaly {

enum class key_read_status {
  read,         // `bytes` holds the whole file
  missing,      // no file of that name (or a folder on the way missing)
  untrusted,    // the file or a folder on the way could be swapped or written
                // by another user; `fault` says which and why
  cannot_read,  // exists but cannot be opened or read: a folder, a device, a
                // FIFO, a file larger than asked for, a read error
};

struct key_read {
  key_read_status status = key_read_status::cannot_read;
  std::string bytes;  // read: the whole content, nothing else
  // untrusted: the rest of a line that begins "the key file PATH ", what to
  // do included, such as "is not safe: its folder /srv/keys may be written
  // to by other users; keep it in a folder of your own".
  std::string fault;
};

// Opens `path` (relative names from the current folder) as a trusted key
// file and reads it whole when it is a regular file of at most `max_bytes`.
// Nothing is created or changed, whatever the outcome. On Windows the
// folders are left to their access control lists, as untrusted_key_place
// does there: only the reading is done.
key_read read_trusted_key_file(const std::string& path, std::uint64_t max_bytes);

}  // namespace tessaly
