/*
 * Each file operation is counted before it reaches the wrapped primitives, and a chosen one gets a
 * made-up failure in place of the real work. Most overrides go through passed(), which asks
 * counted() for a verdict and calls the real primitive only when that verdict is ok; close() alone
 * makes the real call either way. Tests arm the faults with reset() or hold(), run the code under
 * test, then read calls() before arming again, since arming empties the record. One mutex guards
 * the settings and the record, and it is released before a real call starts.
 */
#include "tests/core/fault_injecting_primitives.h"

#include <cerrno>
#include <iterator>

namespace tessaly::testing {
namespace {

// Indexed by the enumerations' values, in their order.
constexpr const char* call_names[] = {
    "open_for_reading",
    "read",
    "state",
    "create_temporary",
    "create_exclusive",
    "write",
    "sync",
    "close",
    "close_reading",
    "access_of",
    "set_access",
    "rename_without_replacing",
    "link",
    "rename_replacing",
    "remove",
    "sync_folder",
    "make_folder",
};
// The last enumerator, make_folder, has value 16, so 17 names are needed. Only the length is
// checked here: a new enumerator must go before make_folder, with its name at the same position.
static_assert(std::size(call_names) == static_cast<std::size_t>(primitive_call::make_folder) + 1);

constexpr const char* error_names[] = {
    "none",      "not_found", "not_regular", "exists", "unsupported",
    "too_large", "no_space",  "denied",      "failed",
};
static_assert(std::size(error_names) == static_cast<std::size_t>(io_error::failed) + 1);

// The error number that the system gives with each failure.
constexpr int error_numbers[] = {0, ENOENT, EISDIR, EEXIST, EINVAL, EFBIG, ENOSPC, EACCES, EIO};
// Both tables are indexed by the same io_error value, so they must grow together.
static_assert(std::size(error_numbers) == std::size(error_names));

}  // namespace

// The index is not range-checked: the value must be a declared enumerator.
const char* name_of(primitive_call call) { return call_names[static_cast<std::size_t>(call)]; }
const char* name_of(io_error error) { return error_names[static_cast<std::size_t>(error)]; }

// The fault sweep reruns a job once for each entry given here, so a job with a single write gets
// two extra runs for it, failed and no_space. An added entry must be one that the job reports or
// that the sweep's ridden_over() accepts.
std::vector<io_error> failures_of(primitive_call call) {
  using enum io_error;
  switch (call) {
    case primitive_call::read:
    case primitive_call::sync_folder:
      return {failed};
    case primitive_call::open_for_reading:
    case primitive_call::state:
    case primitive_call::access_of:
    case primitive_call::set_access:
    case primitive_call::remove:
      return {failed, denied};
    case primitive_call::write:
    case primitive_call::sync:
    case primitive_call::close:
      return {failed, no_space};
    case primitive_call::close_reading:
      return {failed};
    case primitive_call::create_temporary:
    case primitive_call::rename_replacing:
    case primitive_call::make_folder:
      return {failed, no_space, denied};
    case primitive_call::create_exclusive:
      return {failed, no_space, denied, exists};
    case primitive_call::rename_without_replacing:
    case primitive_call::link:
      return {failed, no_space, denied, exists, unsupported};
  }
  return {failed};
}

fault_injecting_primitives::fault_injecting_primitives(file_primitives& real) : real_(real) {}

// Settings made by lack() and shorten() survive this, as do the handles known to be open for
// reading. Setting times_ back to 1 ends an earlier hold().
void fault_injecting_primitives::reset(std::size_t which, io_error error) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  failing_ = which;
  times_ = 1;
  error_ = error;
  held_ = false;
}

// Each retry of a held call takes a number of its own: hold(3, 2) fails calls 3 and 4, and the
// second retry, call 5, goes through.
void fault_injecting_primitives::hold(std::size_t which, std::size_t times) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  failing_ = which;
  times_ = times;
  error_ = io_error::denied;
  held_ = true;
}

std::vector<primitive_call> fault_injecting_primitives::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// The new set replaces the old one, so an empty set ends the lack.
void fault_injecting_primitives::lack(std::set<primitive_call> lacking) {
  std::lock_guard<std::mutex> lock(mutex_);
  lacking_ = std::move(lacking);
}

void fault_injecting_primitives::shorten(bool short_transfers) {
  std::lock_guard<std::mutex> lock(mutex_);
  short_ = short_transfers;
}

std::size_t fault_injecting_primitives::transfer_size(std::size_t size) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Rounding up keeps a nonzero request from shrinking to nothing: 5 bytes become 3, 2 become 1,
  // and 1 stays 1, so a loop that goes on with the rest still ends.
  return short_ && size > 1 ? size - size / 2 : size;
}

// Takes the mutex itself, so it must not be called with the mutex held.
io_status fault_injecting_primitives::counted(primitive_call call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(call);
  // Checked before the chosen failure, so a lacking call reports unsupported even when its number
  // is the chosen one. It is already recorded and uses up a number.
  if (lacking_.contains(call)) {
    return {io_error::unsupported, error_numbers[static_cast<std::size_t>(io_error::unsupported)]};
  }
  // The size is this call's own number, counted from 1. With failing_ 3 and times_ 2, call 2 is
  // too early, calls 3 and 4 give differences 0 and 1 and fail, and call 5 gives 2 and passes.
  if (failing_ == 0 || calls_.size() < failing_ || calls_.size() - failing_ >= times_) return {};
  return {error_, error_numbers[static_cast<std::size_t>(error_)], held_};
}

io_status fault_injecting_primitives::open_for_reading(const std::string& path, file_handle& file,
                                                       std::uint64_t& size) {
  const io_status opened = passed(primitive_call::open_for_reading,
                                  [&] { return real_.open_for_reading(path, file, size); });
  // Only a handle that was really opened is remembered; close() looks it up to tell a file read
  // from a file written.
  if (opened.ok()) {
    std::lock_guard<std::mutex> lock(mutex_);
    reading_.insert(file);
  }
  return opened;
}

io_status fault_injecting_primitives::read(file_handle file, char* data, std::size_t size,
                                           std::size_t& done) {
  // An injected fault skips the real read, so the count is cleared here for the caller to see zero
  // bytes moved.
  done = 0;
  return passed(primitive_call::read,
                [&] { return real_.read(file, data, transfer_size(size), done); });
}

io_status fault_injecting_primitives::state(const std::string& path, file_state& state) {
  return passed(primitive_call::state, [&] { return real_.state(path, state); });
}

// On an injected fault no file is made, and `file` and `path` keep what the caller had in them.
io_status fault_injecting_primitives::create_temporary(const std::string& folder, file_handle& file,
                                                       std::string& path) {
  return passed(primitive_call::create_temporary,
                [&] { return real_.create_temporary(folder, file, path); });
}

io_status fault_injecting_primitives::create_exclusive(const std::string& path, file_handle& file) {
  return passed(primitive_call::create_exclusive,
                [&] { return real_.create_exclusive(path, file); });
}

io_status fault_injecting_primitives::write(file_handle file, const char* data, std::size_t size,
                                            std::size_t& done) {
  done = 0;
  return passed(primitive_call::write,
                [&] { return real_.write(file, data, transfer_size(size), done); });
}

io_status fault_injecting_primitives::sync(file_handle file) {
  return passed(primitive_call::sync, [&] { return real_.sync(file); });
}

io_status fault_injecting_primitives::close(file_handle file) {
  // As the systems do: a close that fails has released the handle.
  bool reading = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Forgotten before the real close, because the system may give the same handle value to the
    // next file opened, which may be one for writing.
    reading = reading_.erase(file) > 0;
  }
  const io_status fault = counted(reading ? primitive_call::close_reading : primitive_call::close);
  const io_status closed = real_.close(file);
  // An injected fault hides the real result, even a real failure.
  return fault.ok() ? closed : fault;
}

// Not counted, so it never shifts the numbers of the other calls.
file_access fault_injecting_primitives::new_file_access() { return real_.new_file_access(); }

io_status fault_injecting_primitives::access_of(const std::string& path, file_access& access) {
  return passed(primitive_call::access_of, [&] { return real_.access_of(path, access); });
}

io_status fault_injecting_primitives::set_access(file_handle file, const file_access& access) {
  return passed(primitive_call::set_access, [&] { return real_.set_access(file, access); });
}

io_status fault_injecting_primitives::rename_without_replacing(const std::string& from,
                                                               const std::string& to) {
  return passed(primitive_call::rename_without_replacing,
                [&] { return real_.rename_without_replacing(from, to); });
}

io_status fault_injecting_primitives::link(const std::string& from, const std::string& to) {
  return passed(primitive_call::link, [&] { return real_.link(from, to); });
}

io_status fault_injecting_primitives::rename_replacing(const std::string& from,
                                                       const std::string& to) {
  return passed(primitive_call::rename_replacing, [&] { return real_.rename_replacing(from, to); });
}

// A fault leaves the file in place, so a later try still has something to remove.
io_status fault_injecting_primitives::remove(const std::string& path) {
  return passed(primitive_call::remove, [&] { return real_.remove(path); });
}

io_status fault_injecting_primitives::sync_folder(const std::string& folder) {
  return passed(primitive_call::sync_folder, [&] { return real_.sync_folder(folder); });
}

io_status fault_injecting_primitives::make_folder(const std::string& path, folder_access access) {
  return passed(primitive_call::make_folder, [&] { return real_.make_folder(path, access); });
}

}  // namespace tessaly::testing
