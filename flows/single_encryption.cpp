#include "flows/single_encryption.h"

#include "documents/file_io.h"
#include "documents/paths.h"
#include "flows/background_run.h"
#include "flows/document_kinds.h"

namespace tessaly::single_encryption {
namespace {

// Encrypts the run's one file; gives the display that ends the run.
run_ending _18e(run_record& run, run_report& report) noexcept {
  run.ppp = 0;
  run.flag = 0;
  const std::string& path = run.file.front();
  // Each kind tells how an input that cannot be read ends the run.
  run_ending unreadable = run_ending::encoding_error;
  const file_result result = without_exceptions([&] {
    before_file(path);
    if (const document_kind* kind = kind_of_suffix(split_input_path(path).suffix)) {
      unreadable = kind->unreadable_ending;
    }
    return encrypt_file(path, run.key, single_file_text_order, run.dt_now);
  });
  tell([&] { report.file_done(path, result); });
  switch (result.outcome) {
    case file_outcome::written:
      run.ppp = 1;
      return run_ending::success;
    case file_outcome::limit:
      run.flag = 1;
      run.ppp = 1;
      return run_ending::limit;
    case file_outcome::unreadable:
      // A file that could not be read at all is no question of encodings.
      return result.not_read ? run_ending::read_error : unreadable;
    case file_outcome::program_damaged:
      return unreadable;
    case file_outcome::unsupported_kind:
      return run_ending::unsupported_kind;
    case file_outcome::not_an_file:
    case file_outcome::undecodable:
    case file_outcome::write_failed:
    case file_outcome::out_of_memory:  // nothing kept, as after a failed write
      break;
  }
  return run_ending::write_error;
}

}  // namespace

void win_info(run_record& run, run_report& report) noexcept {
  if (run.file.empty()) return;
  const run_ending ending = _18e(run, report);
  remove_left_temporary_files();
  tell([&] { report.run_ended(ending); });
}

}  // namespace tessaly::single_encryption
