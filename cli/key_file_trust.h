// Whether a key file's place can be trusted: a key in a folder that another
// user owns or may write into could be swapped by that user, who could then
// read everything encrypted with it afterwards. tessaly-cli refuses such
// places, as other tools that keep keys do. To read a key file, use
// cli/trusted_key_file.h, which judges the very file it reads; this check is
// for a file still to be made. The account list is walked with the C
// library's shared cursor: one thread at a time.
//
// Implemented by cli/key_file_trust_posix.cpp (over cli/access_lists.h) and
// cli/key_file_trust_windows.cpp.
#pragma once

#include <optional>
#include <string>

namespace tessaly {

// Nothing when the key file `path` (existing or to be made) is safe to make
// or use; otherwise why not, as words that follow "the key file PATH ".
// Unsafe: the file, or a folder on its way from the root (for a file still
// to be made, down to the nearest folder that exists; links followed and
// judged too), belongs to a user other than this one or the system's
// administrator, or others may write to it. Others may write through the
// bits for others; through the group's bits, unless no other account has
// that group as its primary group or as a member; or through an entry of a
// POSIX access list that gives another user, or such a group, write. A
// folder that others may write to is safe when only a file's owner may
// remove or rename it there (the sticky bit of /tmp).
std::optional<std::string> untrusted_key_place(const std::string& path);

}  // namespace tessaly
