#include "flows/batch_decryption.h"

#include "documents/file_io.h"
#include "documents/paths.h"
#include "flows/background_run.h"
#include "flows/document_kinds.h"

namespace tessaly::batch_decryption {
namespace {

// Ends the run early with the read- or write-error display.
void ferror(run_report& report, run_ending error) noexcept {
  tell([&] { report.run_ended(error); });
}

// Decrypts one file under its own run timestamp; gives whether the run goes
// on. A file whose name shows no an file is neither read nor written.
bool _18d(run_record& run, run_report& report, const std::string& path) noexcept {
  const file_result result = without_exceptions([&] {
    before_file(path);
    run.dt_now = run_timestamp();
    return decrypt_file(path, run.key, run.dt_now);
  });
  tell([&] { report.file_done(path, result); });
  switch (result.outcome) {
    case file_outcome::written:
      return true;
    case file_outcome::undecodable:
      run.undecodable = true;
      return true;
    case file_outcome::not_an_file:
    case file_outcome::unsupported_kind:
      run.ppp = 1;
      return true;
    case file_outcome::write_failed:
      ferror(report, run_ending::write_error);
      return false;
    case file_outcome::unreadable:
    case file_outcome::program_damaged:
    case file_outcome::limit:
    case file_outcome::out_of_memory:  // the file could not be taken in
      break;
  }
  ferror(report, run_ending::read_error);
  return false;
}

}  // namespace

bool names_an_file(const path_parts& parts) {
  return source_stem(parts.stem).has_value() && kind_of_suffix(parts.suffix) != nullptr;
}

void win_info(run_record& run, run_report& report) noexcept {
  run.ppp = 0;
  bool stopped = false;
  for (const std::string& path : run.file) {
    stopped = !_18d(run, report, path);
    if (stopped) break;
  }
  remove_left_temporary_files();
  if (stopped) return;
  const run_ending ending = run.ppp == 1      ? run_ending::some_files_skipped
                            : run.undecodable ? run_ending::undecodable_units
                                              : run_ending::success;
  tell([&] { report.run_ended(ending); });
}

}  // namespace tessaly::batch_decryption
