// Riding over brief holds. Resident virus scanners, search indexers, backup
// agents and sync clients open a file as soon as it has been written and
// hold it for a moment without letting others rename or remove it. A call
// that meets such a hold is made again after growing waits before its
// failure counts, as the file layers of other careful Windows programs do.
// Only Windows reports holds (io_status::held); elsewhere nothing waits.
// Any thread.
#pragma once

#include <array>
#include <chrono>

#include "documents/file_primitives.h"

namespace tessaly {

// The waits between the tries of a held call, in order: about 2 s in all,
// longer than the holds of the usual scanners.
inline constexpr std::array<std::chrono::milliseconds, 7> hold_waits{
    std::chrono::milliseconds(25),  std::chrono::milliseconds(50),  std::chrono::milliseconds(100),
    std::chrono::milliseconds(200), std::chrono::milliseconds(400), std::chrono::milliseconds(600),
    std::chrono::milliseconds(700)};

// How a wait is made: a plain sleep, unless a test put in another.
using hold_wait = void (*)(std::chrono::milliseconds);
// Puts in `wait` (nullptr: the plain sleep again). For tests, while no
// other thread works on files.
void use_hold_wait(hold_wait wait);

// Primitives that pass every call to `inner()` (asked at each call, so
// that primitives put in by a test are used) and make again, after each of
// hold_waits, a call naming a file (an open, a look at a file, a rename, a
// link, a removal or a new folder) whose outcome is held; then give its last outcome.
// Calls on open handles pass once: a hold never comes between them.
class riding_over_holds final : public file_primitives {
 public:
  explicit riding_over_holds(file_primitives& (*inner)()) : inner_(inner) {}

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
  file_primitives& (*inner_)();
};

}  // namespace tessaly
