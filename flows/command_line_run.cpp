/*
 * Runs encryption or decryption over a list of files through one shared loop, which reports each
 * file's result and folds them all into a single ending.
 */
#include "flows/command_line_run.h"

#include "documents/file_io.h"
#include "documents/paths.h"

namespace tessaly {
namespace {

template <typename Routine>
run_ending each_file(const std::vector<std::string>& files, run_report& report,
                     Routine&& routine) noexcept {
  // Stays true for an empty list, which therefore ends with success.
  bool all_written = true;
  for (const std::string& path : files) {
    // The timestamp is made inside the guard, so an exception there also becomes this file's
    // out_of_memory result and the loop goes on.
    const file_result result = without_exceptions([&] { return routine(path, run_timestamp()); });
    // A miss sticks: written, limit, written gives true, false, false.
    all_written &= result.outcome == file_outcome::written;
    tell([&] { report.file_done(path, result); });
  }
  remove_left_temporary_files();
  const run_ending ending = all_written ? run_ending::success : run_ending::some_files_failed;
  tell([&] { report.run_ended(ending); });
  return ending;
}

}  // namespace

run_ending encrypt_each(const key_parameters& key, const std::vector<std::string>& files,
                        const encoding_list& text_order, run_report& report) noexcept {
  return each_file(files, report, [&](const std::string& path, const std::string& timestamp) {
    return encrypt_file(path, key, text_order, timestamp);
  });
}

run_ending decrypt_each(const key_parameters& key, const std::vector<std::string>& files,
                        run_report& report) noexcept {
  // An undecodable result also ends the run with some_files_failed, although its fu_ file was
  // written.
  return each_file(files, report, [&](const std::string& path, const std::string& timestamp) {
    return decrypt_file(path, key, timestamp);
  });
}

}  // namespace tessaly
