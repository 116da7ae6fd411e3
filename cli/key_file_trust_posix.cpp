#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/key_file_trust.h"

namespace tessaly {
namespace {

bool owned_by_this_user_or_root(const struct stat& st) {
  return st.st_uid == ::geteuid() || st.st_uid == 0;
}

// A group that holds this user alone: the user's own primary group, which
// lists no member.
bool private_group(gid_t gid) {
  if (gid != ::getegid()) return false;
  const group* entry = ::getgrgid(gid);
  return entry != nullptr && (entry->gr_mem == nullptr || entry->gr_mem[0] == nullptr);
}

bool others_may_write(const struct stat& st) {
  if ((st.st_mode & S_ISVTX) != 0 && S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & S_IWOTH) != 0) return true;
  return (st.st_mode & S_IWGRP) != 0 && !private_group(st.st_gid);
}

// What makes a file or folder untrusted, if anything.
std::optional<std::string> fault_of(const struct stat& st) {
  if (!owned_by_this_user_or_root(st)) return "belongs to another user";
  if (others_may_write(st)) return "may be written to by other users";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> untrusted_key_place(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (auto fault = fault_of(st)) return "is not safe: it " + *fault;
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  // A file still to be made goes into folders that new-key makes; those
  // belong to this user, so the nearest folder that exists decides.
  while (::stat(folder.c_str(), &st) != 0) {
    const std::filesystem::path up = folder.parent_path();
    if (up.empty() || up == folder) return std::nullopt;
    folder = up;
  }
  if (auto fault = fault_of(st)) return "is not safe: its folder " + folder.string() + " " + *fault;
  return std::nullopt;
}

}  // namespace tessaly
