// Key places judged by descriptors: the name is walked from the root one
// part at a time, each folder opened relative to the folder before it and
// judged as opened, so that no folder can be swapped between its judgement
// and its use. Symbolic links on the way are read in their (judged) folder
// and walked the same way; a link as the key file itself is refused.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/access_lists.h"
#include "cli/key_file_trust.h"
#include "cli/trusted_key_file.h"

namespace tessaly {
namespace {

// An open file or folder, closed when it goes.
class descriptor {
 public:
  explicit descriptor(int fd = -1) : fd_(fd) {}
  descriptor(descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  descriptor& operator=(descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() { reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

constexpr const char* written_by_others = "may be written to by other users";
constexpr const char* own_folder_advice = "; keep it in a folder of your own";

bool trusted_owner(uid_t uid) { return uid == ::geteuid() || uid == 0; }

enum class answer { no, yes, unknown };

// Doubles a buffer for an account entry, up to a bound far above any real
// one; false when it is reached.
bool grown(std::vector<char>& buffer) {
  if (buffer.size() >= (std::size_t{1} << 24)) return false;
  buffer.resize(buffer.size() * 2);
  return true;
}

// Whether the account `name` is another user's (not this user's, not the
// administrator's). A name that names no account counts as another's.
answer account_of_another(const char* name) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  int error;
  while ((error = ::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         grown(buffer)) {
  }
  if (error != 0) return answer::unknown;
  if (found == nullptr) return answer::yes;
  return trusted_owner(found->pw_uid) ? answer::no : answer::yes;
}

// Whether an account other than this user's or the administrator's has the
// group `gid`: as its primary group, or as a member in any of the group's
// entries (a group may be listed by more than one source of accounts).
// A list that cannot be read whole gives unknown, never no.
answer others_have_group(gid_t gid) {
  std::vector<char> buffer(65536);
  answer result = answer::no;
  ::setpwent();
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
    if (error == ENOENT || (error == 0 && found == nullptr)) break;
    if (error == ERANGE && grown(buffer)) continue;  // the same entry comes again
    if (error != 0) {
      result = answer::unknown;
      break;
    }
    if (found->pw_gid == gid && !trusted_owner(found->pw_uid)) {
      result = answer::yes;
      break;
    }
  }
  ::endpwent();
  if (result != answer::no) return result;
  ::setgrent();
  for (;;) {
    group entry{};
    group* found = nullptr;
    const int error = ::getgrent_r(&entry, buffer.data(), buffer.size(), &found);
    if (error == ENOENT || (error == 0 && found == nullptr)) break;
    if (error == ERANGE && grown(buffer)) continue;  // a group of many members
    if (error != 0) {
      result = answer::unknown;
      break;
    }
    if (found->gr_gid != gid || found->gr_mem == nullptr) continue;
    for (char** member = found->gr_mem; *member != nullptr && result == answer::no; ++member) {
      result = account_of_another(*member);
    }
    if (result != answer::no) break;
  }
  ::endgrent();
  return result;
}

// Whether users other than the owner (and the administrator) may write to
// the open file or folder `fd`: through the bits for others, through the
// group's bits when another account has that group, or through an entry of
// its access list.
answer others_may_write(int fd, const struct stat& st) {
  // As in /tmp: only an entry's owner may remove or rename it there.
  if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) return answer::no;
  if ((st.st_mode & S_IWOTH) != 0) return answer::yes;
  // With an access list, the group's bits are its mask: no write there, no
  // write for any named user or group either.
  if ((st.st_mode & S_IWGRP) == 0) return answer::no;
  std::vector<access_entry> entries;
  switch (read_access_list(fd, entries)) {
    case access_list_status::none:
      return others_have_group(st.st_gid);
    case access_list_status::unreadable:
      return answer::unknown;
    case access_list_status::read:
      break;
  }
  using kind = access_entry::kind;
  bool mask_writes = true;
  for (const access_entry& entry : entries) {
    if (entry.tag == kind::mask) mask_writes = entry.writes;
  }
  for (const access_entry& entry : entries) {
    if (!entry.writes || !mask_writes) continue;
    answer writer = answer::no;
    if (entry.tag == kind::user) writer = trusted_owner(entry.id) ? answer::no : answer::yes;
    if (entry.tag == kind::group) writer = others_have_group(entry.id);
    if (entry.tag == kind::owning_group) writer = others_have_group(st.st_gid);
    if (writer != answer::no) return writer;
  }
  return answer::no;
}

// What makes an open file or folder untrusted, if anything, as words that
// follow "it" or "its folder NAME".
std::optional<std::string> fault_of(int fd, const struct stat& st) {
  if (!trusted_owner(st.st_uid)) return "belongs to another user";
  switch (others_may_write(fd, st)) {
    case answer::no:
      return std::nullopt;
    case answer::yes:
      return written_by_others;
    case answer::unknown:
      break;
  }
  return "may be written to by a group or access list whose members cannot be listed";
}

// Opens a folder to judge and to walk on from. Reading is asked for first, as
// the access list can only be read from a file opened so; a folder that may
// only be passed through is opened as a place alone.
int open_folder(int at, const char* name) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return open_folder_to_pass(at, name);
}

// The parts of `name` between slashes, last first, so that the next to walk
// is at the back.
void push_parts(std::string_view name, std::vector<std::string>& parts) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (end > start) found.emplace_back(name.substr(start, end - start));
    start = end + 1;
  }
  parts.insert(parts.end(), found.rbegin(), found.rend());
}

enum class walk_status { reached, missing, untrusted, cannot_read };

// A walk down to the folder that holds the key file's name.
struct walk {
  walk_status status = walk_status::cannot_read;
  std::string fault;  // untrusted: words that follow "the key file PATH "
  descriptor folder;  // reached: the judged folder that holds `name`
  std::string name;   // reached: the last part of the name
};

class walker {
 public:
  // Walks `path` down to its last part, judging every folder on the way.
  walk down(const std::string& path) {
    walk result;
    std::string start = path;
    if (!start.starts_with('/')) {
      std::vector<char> here(4096);
      while (::getcwd(here.data(), here.size()) == nullptr) {
        if (errno != ERANGE || here.size() > (1u << 20)) return result;
        here.resize(here.size() * 2);
      }
      start = std::string(here.data()) + "/" + path;
    }
    // A name ending in a slash names a folder: its last part is then the
    // folder itself ("."), which is never a key file.
    if (start.ends_with('/')) start += ".";
    push_parts(start, parts_);
    if (!go_to_root(result)) return result;
    while (!parts_.empty()) {
      std::string part = std::move(parts_.back());
      parts_.pop_back();
      if (parts_.empty() && part != "..") {
        result.status = walk_status::reached;
        result.folder = std::move(folder_);
        result.name = std::move(part);
        return result;
      }
      if (part == ".") continue;
      if (!step(part, result)) return result;
    }
    // The name ends in "..": the last part is a folder, never a key file.
    result.status = walk_status::cannot_read;
    return result;
  }

 private:
  bool go_to_root(walk& result) {
    folder_ = descriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    shown_.clear();
    if (!folder_.valid()) return false;
    return judge(result);
  }

  std::string shown() const {
    if (shown_.empty()) return "/";
    std::string name;
    for (const std::string& part : shown_) name += "/" + part;
    return name;
  }

  // Judges the folder just reached.
  bool judge(walk& result) {
    struct stat st;
    if (::fstat(folder_.get(), &st) != 0) return false;
    if (std::optional<std::string> fault = fault_of(folder_.get(), st)) {
      result.status = walk_status::untrusted;
      result.fault = "is not safe: its folder " + shown() + " " + *fault;
      return false;
    }
    return true;
  }

  // Goes into the folder `part` of the current one, or along the link of
  // that name; false, with `result` set, when the walk ends there.
  bool step(const std::string& part, walk& result) {
    descriptor next(open_folder(folder_.get(), part.c_str()));
    if (!next.valid()) {
      const int error = errno;
      if (error == ENOTDIR || error == ELOOP) {
        std::vector<char> target(4096);
        const ssize_t length =
            ::readlinkat(folder_.get(), part.c_str(), target.data(), target.size());
        if (length > 0 && static_cast<std::size_t>(length) < target.size()) {
          if (++links_ > 40) return false;
          const std::string_view to(target.data(), static_cast<std::size_t>(length));
          // The rest of the name now comes after the link's target.
          push_parts(to, parts_);
          if (to.starts_with('/')) return go_to_root(result);
          return true;
        }
      }
      result.status =
          error == ENOENT || error == ENOTDIR ? walk_status::missing : walk_status::cannot_read;
      return false;
    }
    folder_ = std::move(next);
    if (part == "..") {
      if (!shown_.empty()) shown_.pop_back();
    } else {
      shown_.push_back(part);
    }
    return judge(result);
  }

  std::vector<std::string> parts_;  // still to walk, next at the back
  descriptor folder_;
  std::vector<std::string> shown_;
  int links_ = 0;
};

}  // namespace

std::optional<std::string> untrusted_key_place(const std::string& path) {
  walk place = walker().down(path);
  switch (place.status) {
    case walk_status::untrusted:
      return place.fault;
    case walk_status::missing:
      // The folders still to be made are made by new-key, for this user.
      return std::nullopt;
    case walk_status::cannot_read:
      return "is not safe: a folder on its way cannot be looked at";
    case walk_status::reached:
      break;
  }
  struct stat st;
  if (::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISLNK(st.st_mode)) {
    return std::nullopt;  // to be made; a link there is a name taken, never written through
  }
  descriptor file(::openat(place.folder.get(), place.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (std::optional<std::string> fault = fault_of(file.valid() ? file.get() : -1, st)) {
    return "is not safe: it " + *fault;
  }
  return std::nullopt;
}

key_read read_trusted_key_file(const std::string& path, std::uint64_t max_bytes) {
  key_read result;
  walk place = walker().down(path);
  switch (place.status) {
    case walk_status::untrusted:
      result.status = key_read_status::untrusted;
      result.fault = place.fault + own_folder_advice;
      return result;
    case walk_status::missing:
      result.status = key_read_status::missing;
      return result;
    case walk_status::cannot_read:
      return result;
    case walk_status::reached:
      break;
  }
  // Not blocking: a FIFO in the key's place is refused, not waited on.
  descriptor file(::openat(place.folder.get(), place.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    const int error = errno;
    struct stat st;
    if (error == ELOOP &&
        ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode)) {
      result.status = key_read_status::untrusted;
      result.fault = "is a symbolic link; name the key file itself";
    } else if (error == ENOENT) {
      result.status = key_read_status::missing;
    }
    return result;
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
  if (std::optional<std::string> fault = fault_of(file.get(), st)) {
    result.status = key_read_status::untrusted;
    result.fault = "is not safe: it " + *fault + own_folder_advice;
    return result;
  }
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return result;
  std::string bytes;
  char piece[4096];
  for (;;) {
    const ssize_t got = ::read(file.get(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return result;
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
    if (bytes.size() > max_bytes) return result;
  }
  result.status = key_read_status::read;
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace tessaly
