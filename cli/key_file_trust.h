// Whether a key file's place can be trusted: a key in a folder that another
// user owns or may write into could be swapped by that user, who could then
// read everything encrypted with it afterwards. tessaly-cli refuses such
// places, as other tools that keep keys do. Any thread.
#pragma once

#include <optional>
#include <string>

namespace tessaly {

// Nothing when the key file `path` (existing or to be made) is safe to make
// or use; otherwise why not, as words that follow "the key file PATH ".
// Unsafe: the file, or its folder (for a file still to be made, the nearest
// folder that exists), belongs to a user other than this one or the system's
// administrator, or others may write to it. A folder that others may write
// to is safe when only a file's owner may remove or rename it there (the
// sticky bit of /tmp), or when its group is this user's own group with no
// other member (user private groups).
std::optional<std::string> untrusted_key_place(const std::string& path);

}  // namespace tessaly
