// File primitives that fail on purpose: they wrap the platform's, count the
// calls, and make one chosen call fail as the system would report it, or a
// run of calls fail as a file that another program holds for a moment (the
// call does nothing; a close still releases its handle). They can also make
// every read and write move fewer bytes than asked, as a pipe, a network
// file system or a signal may. Test code only.
#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "documents/file_primitives.h"

namespace tessaly::testing {

enum class primitive_call {
  open_for_reading,
  read,
  state,
  create_temporary,
  create_exclusive,
  write,
  sync,
  close,          // of a file written
  close_reading,  // of a file opened for reading
  access_of,
  set_access,
  rename_without_replacing,
  link,
  rename_replacing,
  remove,
  sync_folder,
  make_folder,
};

const char* name_of(primitive_call call);
const char* name_of(io_error error);

// The failures that a real system gives for `call`: no space, an I/O error,
// a name taken, no permission, and for the publishing calls a file system
// that lacks them.
std::vector<io_error> failures_of(primitive_call call);

class fault_injecting_primitives final : public file_primitives {
 public:
  explicit fault_injecting_primitives(file_primitives& real = platform_file_primitives());

  // Starts counting again; the call numbered `which` (from 1) fails with
  // `error`, no call when `which` is 0.
  void reset(std::size_t which = 0, io_error error = io_error::none);
  // Starts counting again; the calls numbered `which` to `which + times - 1`
  // fail as a file that another program holds for a moment (a sharing
  // violation on Windows): `denied`, held.
  void hold(std::size_t which, std::size_t times);
  // The calls made since the last reset, in order.
  std::vector<primitive_call> calls() const;
  // Until called again, every call of `lacking` fails as unsupported, as on
  // a file system without them (no no-replace rename, no hard links).
  void lack(std::set<primitive_call> lacking);
  // Until called again, every read and write of more than one byte moves
  // half of what was asked (rounded up), when `short_transfers` is true.
  void shorten(bool short_transfers);

  io_status open_for_reading(const std::string& path, file_handle& file,
                             std::uint64_t& size) override;
  io_status read(file_handle file, char* data, std::size_t size, std::size_t& done) override;
  io_status state(const std::string& path, file_state& state) override;
  io_status create_temporary(const std::string& folder, file_handle& file,
                             std::string& path) override;
  io_status create_exclusive(const std::string& path, file_handle& file) override;
  io_status write(file_handle file, const char* data, std::size_t size, std::size_t& done) override;
  io_status sync(file_handle file) override;
  io_status close(file_handle file) override;
  file_access new_file_access() override;
  io_status access_of(const std::string& path, file_access& access) override;
  io_status set_access(file_handle file, const file_access& access) override;
  io_status rename_without_replacing(const std::string& from, const std::string& to) override;
  io_status link(const std::string& from, const std::string& to) override;
  io_status rename_replacing(const std::string& from, const std::string& to) override;
  io_status remove(const std::string& path) override;
  io_status sync_folder(const std::string& folder) override;
  io_status make_folder(const std::string& path, folder_access access) override;

 private:
  // What a read or write of `size` bytes is given to move.
  std::size_t transfer_size(std::size_t size) const;
  // Counts the call; the failure to give when it is the chosen one.
  io_status counted(primitive_call call);
  // Makes the real call unless this one is to fail.
  template <typename Real>
  io_status passed(primitive_call call, Real real) {
    const io_status fault = counted(call);
    return fault.ok() ? real() : fault;
  }

  file_primitives& real_;
  mutable std::mutex mutex_;
  std::vector<primitive_call> calls_;  // guarded by mutex_
  std::set<file_handle> reading_;      // guarded by mutex_
  std::size_t failing_ = 0;            // guarded by mutex_
  std::size_t times_ = 1;              // guarded by mutex_
  bool held_ = false;                  // guarded by mutex_
  io_error error_ = io_error::none;    // guarded by mutex_
  std::set<primitive_call> lacking_;   // guarded by mutex_
  bool short_ = false;                 // guarded by mutex_
};

// Puts `primitives` in for the file logic while this object lives.
class primitives_in_use {
 public:
  explicit primitives_in_use(file_primitives& primitives) { use_file_primitives(&primitives); }
  ~primitives_in_use() { use_file_primitives(nullptr); }
  primitives_in_use(const primitives_in_use&) = delete;
  primitives_in_use& operator=(const primitives_in_use&) = delete;
};

}  // namespace tessaly::testing
