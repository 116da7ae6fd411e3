/*
 * Forwards each file operation to the primitives that inner_() returns, and repeats those that
 * work on a path while another program's hold blocks them. The repeatable calls go as lambdas
 * through past_holds(), which decides by io_status::held alone; calls on open handles,
 * new_file_access() and sync_folder() are forwarded once. The only state shared between threads
 * here is chosen_wait, read before each wait.
 */
#include "documents/held_files.h"

#include <atomic>
#include <thread>

namespace tessaly {
namespace {

void plain_sleep(std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }

// Null stands for plain_sleep. Atomic because past_holds() may load it on any thread.
std::atomic<hold_wait> chosen_wait{nullptr};

// Makes `call` until its outcome is not held or the waits are spent.
template <typename Call>
io_status past_holds(Call call) {
  // The first try comes before any wait, so an unhindered call never sleeps. Seven waits allow at
  // most eight tries and 2075 ms of waiting.
  io_status status = call();
  for (const std::chrono::milliseconds wait : hold_waits) {
    // Success and lasting failures such as not_found leave at once. Windows marks access denied as
    // held too, so a file that stays denied costs all the waits.
    if (!status.held) break;
    // One load serves both the null test and the call; a second could return null after the test.
    const hold_wait chosen = chosen_wait.load();
    (chosen != nullptr ? chosen : plain_sleep)(wait);
    status = call();
  }
  // May still be held, when the last try failed as well.
  return status;
}

}  // namespace

void use_hold_wait(hold_wait wait) { chosen_wait.store(wait); }

io_status riding_over_holds::open_for_reading(const std::string& path, file_handle& file,
                                              std::uint64_t& size) {
  return past_holds([&] { return inner_().open_for_reading(path, file, size); });
}

io_status riding_over_holds::read(file_handle file, char* data, std::size_t size,
                                  std::size_t& done) {
  return inner_().read(file, data, size, done);
}

io_status riding_over_holds::state(const std::string& path, file_state& state) {
  return past_holds([&] { return inner_().state(path, state); });
}

io_status riding_over_holds::create_temporary(const std::string& folder, file_handle& file,
                                              std::string& path) {
  // A held outcome ends the Windows loop over names at once; the next try here builds a fresh name
  // from its advanced counter.
  return past_holds([&] { return inner_().create_temporary(folder, file, path); });
}

io_status riding_over_holds::create_exclusive(const std::string& path, file_handle& file) {
  return past_holds([&] { return inner_().create_exclusive(path, file); });
}

io_status riding_over_holds::write(file_handle file, const char* data, std::size_t size,
                                   std::size_t& done) {
  // A lock violation on Windows comes back with held set, yet is not retried here.
  return inner_().write(file, data, size, done);
}

io_status riding_over_holds::sync(file_handle file) { return inner_().sync(file); }

io_status riding_over_holds::close(file_handle file) { return inner_().close(file); }

file_access riding_over_holds::new_file_access() { return inner_().new_file_access(); }

io_status riding_over_holds::access_of(const std::string& path, file_access& access) {
  return past_holds([&] { return inner_().access_of(path, access); });
}

io_status riding_over_holds::set_access(file_handle file, const file_access& access) {
  return inner_().set_access(file, access);
}

io_status riding_over_holds::rename_without_replacing(const std::string& from,
                                                      const std::string& to) {
  return past_holds([&] { return inner_().rename_without_replacing(from, to); });
}

io_status riding_over_holds::link(const std::string& from, const std::string& to) {
  return past_holds([&] { return inner_().link(from, to); });
}

io_status riding_over_holds::rename_replacing(const std::string& from, const std::string& to) {
  return past_holds([&] { return inner_().rename_replacing(from, to); });
}

io_status riding_over_holds::remove(const std::string& path) {
  return past_holds([&] { return inner_().remove(path); });
}

io_status riding_over_holds::make_folder(const std::string& path, folder_access access) {
  return past_holds([&] { return inner_().make_folder(path, access); });
}

io_status riding_over_holds::sync_folder(const std::string& folder) {
  return inner_().sync_folder(folder);
}

}  // namespace tessaly
