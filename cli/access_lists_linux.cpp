/*
 * Reads a file's POSIX access list straight from the extended attribute that Linux keeps it in.
 * read_access_list fetches the attribute's bytes, checks their shape and appends to the caller's
 * vector each entry whose tag kind_of knows. open_folder_to_pass serves only the walk from folder
 * to folder, as fgetxattr fails on an O_PATH descriptor.
 */
#include <endian.h>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "cli/access_lists.h"

namespace tessaly {
namespace {

std::optional<access_entry::kind> kind_of(std::uint16_t tag) {
  using enum access_entry::kind;
  switch (tag) {
    case ACL_USER_OBJ:
      return owner;
    case ACL_USER:
      return user;
    case ACL_GROUP_OBJ:
      return owning_group;
    case ACL_GROUP:
      return group;
    case ACL_MASK:
      return mask;
    case ACL_OTHER:
      return others;
    default:
      return std::nullopt;
  }
}

}  // namespace

// As the kernel keeps it: a version word and entries of tag, permissions and
// id, little endian.
access_list_status read_access_list(int fd, std::vector<access_entry>& entries) {
  const char* name = "system.posix_acl_access";
  std::vector<unsigned char> bytes(4 + 8 * 32);
  ssize_t size = ::fgetxattr(fd, name, bytes.data(), bytes.size());
  // The first buffer holds 32 entries. A longer list is measured and read once more; if it grew in
  // between, the result is unreadable.
  if (size < 0 && errno == ERANGE) {
    const ssize_t needed = ::fgetxattr(fd, name, nullptr, 0);
    if (needed > 0) {
      bytes.resize(static_cast<std::size_t>(needed));
      size = ::fgetxattr(fd, name, bytes.data(), bytes.size());
    }
  }
  if (size < 0) {
    return errno == ENODATA || errno == ENOTSUP ? access_list_status::none
                                                : access_list_status::unreadable;
  }
  auto word16 = [&](std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return le16toh(v);
  };
  auto word32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return le32toh(v);
  };
  const auto length = static_cast<std::size_t>(size);
  // The test for 4 bytes comes first because length is unsigned and length - 4 would wrap. Three
  // entries make 28 bytes.
  if (length < 4 || (length - 4) % 8 != 0 || word32(0) != POSIX_ACL_XATTR_VERSION)
    return access_list_status::unreadable;
  for (std::size_t at = 4; at < length; at += 8) {
    if (const auto kind = kind_of(word16(at))) {
      entries.push_back({*kind, (word16(at + 2) & ACL_WRITE) != 0, word32(at + 4)});
    }
  }
  return access_list_status::read;
}

// O_PATH needs no read permission on the folder itself; a symbolic link by that name is refused.
int open_folder_to_pass(int at, const char* name) {
  return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace tessaly
