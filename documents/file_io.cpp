#include "documents/file_io.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "documents/file_primitives.h"
#include "documents/held_files.h"
#include "documents/native_paths.h"
#include "documents/temporary_files.h"

namespace tessaly {
namespace {

// The primitives that tests put in; nullptr: the platform's own.
std::atomic<file_primitives*> chosen_primitives{nullptr};

// Every call goes past brief holds of other programs first.
file_primitives& os() {
  static riding_over_holds primitives(current_file_primitives);
  return primitives;
}

constexpr std::uint32_t owner_only = 0600;
constexpr std::uint32_t group_bits = 0070;

// An open file, closed when it goes.
class open_file {
 public:
  open_file() = default;
  open_file(const open_file&) = delete;
  open_file& operator=(const open_file&) = delete;
  ~open_file() { close(); }

  // Where an open call puts the new handle.
  file_handle& slot() { return handle_; }
  file_handle get() const { return handle_; }
  bool valid() const { return handle_ != no_file; }
  // Closes now; false when the close failed (a delayed write error may
  // surface only here).
  bool close() {
    if (!valid()) return true;
    const file_handle handle = handle_;
    handle_ = no_file;
    return os().close(handle).ok();
  }

 private:
  file_handle handle_ = no_file;
};

// Reads up to `size` bytes; fewer only at the end of the file.
io_status read_fully(file_handle file, char* data, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    std::size_t n = 0;
    const io_status status = os().read(file, data + done, size - done, n);
    if (!status.ok()) return status;
    if (n == 0) break;
    done += n;
  }
  return {};
}

bool write_fully(file_handle file, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t n = 0;
    if (!os().write(file, data, size, n).ok() || n == 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// Removes the name `path`, trying again when the removal fails: a name left
// behind would be a second name of an output, or an empty output.
bool remove_name(const std::string& path) {
  for (int tries = 0; tries < 3; ++tries) {
    const io_status removed = os().remove(path);
    if (removed.ok() || removed.error == io_error::not_found) return true;
  }
  return false;
}

// Temporary files whose removal failed even past the holds (a scanner that
// held one longer), with their slots: removed again at the end of the run
// and as the program ends. Never freed, so that the end of the program
// finds them whatever the order of its destructors.
struct left_files {
  std::mutex mutex;
  std::vector<std::pair<std::string, int>> files;  // guarded by mutex
};

left_files& left() {
  static left_files* const files = new left_files;
  return *files;
}

void remove_left_files_at_exit() { remove_left_temporary_files(); }

// Keeps `path` (known to the signal handling as `slot`) for a later removal.
void remove_later(const std::string& path, int slot) {
  static const bool at_exit = std::atexit(remove_left_files_at_exit) == 0;
  (void)at_exit;
  std::lock_guard<std::mutex> lock(left().mutex);
  left().files.emplace_back(path, slot);
}

std::string folder_of(const std::string& path) {
  const std::string folder = utf8_text(native_path(path).parent_path());
  return folder.empty() ? std::string(".") : folder;
}

// Gives the closed file `temporary` the name `path` unless that name exists.
// The no-replace rename does it in one step. Where the file system lacks
// it, a hard link takes the name only while it is free, and
// `temporary_remains` tells whether the temporary name could not be removed
// after it. Where the file system lacks hard links too, an exclusive create
// claims the name and the complete file replaces that empty claim at once,
// before the claim is even closed, so that nothing but the two calls lies
// between them; the claim is known to the signal handling until then and
// removed when the replacing fails. Only a SIGKILL or a power cut between
// the two calls can leave the empty claim under the name.
publish_status give_name(const std::string& temporary, const std::string& path,
                         bool& temporary_remains) {
  temporary_remains = false;
  io_error error = os().rename_without_replacing(temporary, path).error;
  if (error == io_error::none) return publish_status::published;
  if (error == io_error::exists) return publish_status::name_taken;
  if (error != io_error::unsupported) return publish_status::failed;

  error = os().link(temporary, path).error;
  if (error == io_error::none) {
    temporary_remains = !remove_name(temporary);
    return publish_status::published;
  }
  if (error == io_error::exists) return publish_status::name_taken;
  if (error != io_error::unsupported) return publish_status::failed;

  open_file claim;
  int claim_slot = -1;
  io_status claimed{io_error::failed};
  make_temporary_file(
      [&] {
        claimed = os().create_exclusive(path, claim.slot());
        return claimed.ok() ? path : std::string();
      },
      claim_slot);
  if (!claim.valid()) {
    return claimed.error == io_error::exists ? publish_status::name_taken : publish_status::failed;
  }
  const bool renamed = settle_temporary_file(
      claim_slot, [&] { return os().rename_replacing(temporary, path).ok(); });
  claim.close();  // the claim's own file, replaced or about to be removed
  if (renamed) return publish_status::published;
  // The handler keeps removing the claim on a signal until it is gone.
  if (remove_name(path)) forget_temporary_file(claim_slot);
  return publish_status::failed;
}

// A new file under a temporary name in a folder, known to the signal
// handling until it takes its final name: over an existing file by
// replace(), or only while the name is free by publish_as(). Without either
// it is removed again.
class temporary_file {
 public:
  explicit temporary_file(const std::string& folder) {
    make_temporary_file(
        [&] {
          if (!os().create_temporary(folder, file_.slot(), path_).ok()) path_.clear();
          return file_.valid() ? path_ : std::string();
        },
        slot_);
    if (!file_.valid()) path_.clear();
  }
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;
  ~temporary_file() { drop(); }

  bool opened() const { return file_.valid(); }
  bool write(std::string_view bytes) {
    return opened() && write_fully(file_.get(), bytes.data(), bytes.size());
  }

  // Gives the file `access`, flushes its content to the disk and closes it,
  // once; true while the file is complete.
  bool finish(const file_access& access) {
    if (finished_) return !path_.empty();
    finished_ = true;
    const bool ok =
        opened() && os().set_access(file_.get(), access).ok() && os().sync(file_.get()).ok();
    if (file_.close() && ok) return true;
    drop();
    return false;
  }

  // Renames the file over `path`, which keeps its permission bits.
  bool replace(const std::string& path) {
    file_access access = os().new_file_access();
    file_access existing;
    if (os().access_of(path, existing).ok() && existing.regular) {
      access.mode = existing.mode;
      access.access_list = existing.access_list;
    }
    access.group.reset();
    if (!finish(access) || !os().rename_replacing(path_, path).ok()) return false;
    settled();
    // Makes the rename itself durable; the file is complete either way.
    os().sync_folder(folder_of(path));
    return true;
  }

  // Gives the finished file the name `path` unless that name exists.
  publish_status publish_as(const std::string& path) {
    if (path_.empty()) return publish_status::failed;
    bool temporary_remains = false;
    const publish_status status = give_name(path_, path, temporary_remains);
    if (status == publish_status::published) {
      // A temporary name that is still there (a hard link whose removal
      // failed) is removed once more when this object goes.
      if (!temporary_remains) settled();
      os().sync_folder(folder_of(path));
    }
    return status;
  }

  void drop() {
    file_.close();
    // A name that resists removal stays known to the signal handling and
    // is removed again later.
    if (path_.empty() || remove_name(path_)) {
      forget_temporary_file(slot_);
    } else {
      remove_later(path_, slot_);
    }
    path_.clear();
    slot_ = -1;
  }

 private:
  void settled() {
    path_.clear();
    forget_temporary_file(slot_);
    slot_ = -1;
  }

  std::string path_;
  int slot_ = -1;
  open_file file_;
  bool finished_ = false;
};

}  // namespace

file_primitives& current_file_primitives() {
  file_primitives* primitives = chosen_primitives.load();
  return primitives != nullptr ? *primitives : platform_file_primitives();
}

void use_file_primitives(file_primitives* primitives) { chosen_primitives.store(primitives); }

void remove_left_temporary_files() noexcept {
  try {
    std::lock_guard<std::mutex> lock(left().mutex);
    std::erase_if(left().files, [](const std::pair<std::string, int>& file) {
      if (!remove_name(file.first)) return false;
      forget_temporary_file(file.second);
      return true;
    });
  } catch (...) {
    // Out of memory for a wide name: the files stay for the next time.
  }
}

// The read outcome of a failed call.
read_status read_status_of(io_error error) {
  switch (error) {
    case io_error::not_found:
      return read_status::not_found;
    case io_error::denied:
      return read_status::denied;
    case io_error::not_regular:
      return read_status::not_regular;
    case io_error::too_large:
      return read_status::too_large;
    default:
      return read_status::failed;
  }
}

read_result read_whole_file(const std::string& path, std::uint64_t max_bytes) {
  open_file file;
  std::uint64_t size = 0;
  const io_status opened = os().open_for_reading(path, file.slot(), size);
  if (!opened.ok()) return {read_status_of(opened.error), {}, opened.system_error};
  if (size > max_bytes) return {read_status::too_large, {}};
  // Read one byte more than the bound, so that a file that grew after the
  // size was taken is still refused instead of cut short.
  std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    std::size_t n = 0;
    const io_status read = read_fully(file.get(), bytes.data() + length, bytes.size() - length, n);
    if (!read.ok()) return {read_status_of(read.error), {}, read.system_error};
    length += n;
    if (length > max_bytes) return {read_status::too_large, {}};
    if (length < bytes.size()) break;
    // One past the bound, saturating: an unbounded read must not wrap to 0.
    const std::uint64_t past_bound = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, past_bound)));
  }
  bytes.resize(length);
  return {read_status::ok, std::move(bytes)};
}

pieces_result read_file_in_pieces(const std::string& path, std::size_t piece_size,
                                  const std::function<bool(std::string_view)>& piece) {
  open_file file;
  std::uint64_t size = 0;
  const io_status opened = os().open_for_reading(path, file.slot(), size);
  if (!opened.ok()) return {read_status_of(opened.error), 0};
  std::string buffer(piece_size, '\0');
  std::uint64_t total = 0;
  for (;;) {
    std::size_t n = 0;
    const io_status read = read_fully(file.get(), buffer.data(), buffer.size(), n);
    if (!read.ok()) return {read_status_of(read.error), total};
    if (n == 0) break;
    total += n;
    if (!piece(std::string_view(buffer.data(), n))) break;
    if (n < buffer.size()) break;
  }
  return {read_status::ok, total};
}

namespace {

// Makes `folder`, and first the folders above it that are missing. Only
// from the deepest folder that is there downward: a folder above it is
// never asked for (a network share's root, a folder that the user may not
// write in).
bool make_folder_and_above(const std::filesystem::path& folder, folder_access access) {
  const std::string name = utf8_text(folder);
  io_error error = os().make_folder(name, access).error;
  if (error == io_error::not_found) {
    const std::filesystem::path above = folder.parent_path();
    if (above.empty() || above == folder || !make_folder_and_above(above, access)) return false;
    error = os().make_folder(name, access).error;
  }
  return error == io_error::none || error == io_error::exists;
}

}  // namespace

bool make_folders(const std::string& folder, folder_access access) {
  std::filesystem::path whole = native_path(folder);
  // "a/b/" names the folder "a/b".
  if (!whole.has_filename() && whole.has_relative_path()) whole = whole.parent_path();
  return !whole.empty() && make_folder_and_above(whole, access);
}

std::optional<file_state> state_of_file(const std::string& path) {
  file_state state;
  if (!os().state(path, state).ok()) return std::nullopt;
  return state;
}

bool write_file_atomically(const std::string& path, std::string_view bytes) {
  temporary_file file(folder_of(path));
  return file.write(bytes) && file.replace(path);
}

struct staged_file::state {
  explicit state(const std::string& folder)
      : file(folder.empty() ? std::string(".") : folder), usable(file.opened()) {}
  temporary_file file;
  bool usable;
  std::uint32_t cap = 0777;
  // The input's group: those who may read the input, and no others, may
  // read the output through its group bits.
  std::optional<std::uint32_t> group;
  // The input's own access list, where the platform keeps one.
  std::string access_list;
};

staged_file::staged_file(const std::string& folder) : state_(std::make_unique<state>(folder)) {}
staged_file::~staged_file() = default;

bool staged_file::ready() const { return state_->usable; }

bool staged_file::write(std::string_view bytes) {
  state_->usable = state_->usable && state_->file.write(bytes);
  return state_->usable;
}

void staged_file::limit_permissions_to(const std::string& source) {
  file_access access;
  if (!os().access_of(source, access).ok()) {
    state_->cap &= owner_only;
    return;
  }
  state_->cap &= access.mode;
  // Two inputs of different groups leave no group that may read both.
  if (state_->group && state_->group != access.group) state_->cap &= ~group_bits;
  state_->group = access.group;
  // Two inputs of different lists: the owner alone.
  if (!state_->access_list.empty() && state_->access_list != access.access_list) {
    state_->cap &= owner_only;
    state_->access_list.clear();
  } else {
    state_->access_list = access.access_list;
  }
}

void staged_file::keep_private() { state_->cap &= owner_only; }

void staged_file::discard() {
  state_->usable = false;
  state_->file.drop();
}

publish_status staged_file::publish_as(const std::string& path) {
  const file_access access{os().new_file_access().mode & state_->cap, state_->group, true,
                           state_->access_list};
  if (!state_->usable || !state_->file.finish(access)) {
    state_->usable = false;
    return publish_status::failed;
  }
  const publish_status status = state_->file.publish_as(path);
  if (status != publish_status::name_taken) state_->usable = false;
  return status;
}

}  // namespace tessaly
