// What the judgement of key places (cli/key_file_trust_posix.cpp) needs
// beyond POSIX: a file's access list, the entries that give users and groups
// permissions beyond the mode bits, and the opening of a folder that may be
// passed through but not read. Any thread.
//
// Implemented by cli/access_lists_linux.cpp; another POSIX system supplies
// its own file.
#pragma once

#include <cstdint>
#include <vector>

namespace tessaly {

struct access_entry {
  enum class kind { owner, user, owning_group, group, mask, others };
  kind tag;
  bool writes;       // the entry's write permission, before the mask
  std::uint32_t id;  // the user of a `user` entry, the group of a `group` one
};

enum class access_list_status { none, read, unreadable };

// The access list of the open file or folder `fd` into `entries`: `read`;
// `none` when the file has its mode bits alone (or its file system keeps no
// lists); `unreadable` when it cannot be read or has a form not known here.
// Entries of kinds not known here are left out.
access_list_status read_access_list(int fd, std::vector<access_entry>& entries);

// Opens the folder `name` in the folder `at` as a place alone, to walk on
// from (its access list cannot be read through it): the descriptor, or -1
// with errno.
int open_folder_to_pass(int at, const char* name);

}  // namespace tessaly
