#include "flows/batch_encryption.h"

#include "documents/file_io.h"
#include "documents/paths.h"
#include "flows/background_run.h"

namespace tessaly::batch_encryption {
namespace {

// Encrypts one file under its own run timestamp; any failure, memory
// running out included, sets ppp and leaves nothing of the file written. A
// file of no document kind is refused by the routine: writing only its copy
// would report a failure as success.
void _18e(run_record& run, run_report& report, const std::string& path) noexcept {
  const file_result result = without_exceptions([&] {
    before_file(path);
    run.dt_now = run_timestamp();
    return encrypt_file(path, run.key, batch_text_order, run.dt_now);
  });
  if (result.outcome != file_outcome::written) run.ppp = 1;
  tell([&] { report.file_done(path, result); });
}

}  // namespace

void win_info(run_record& run, run_report& report) noexcept {
  run.ppp = 0;
  for (const std::string& path : run.file) _18e(run, report, path);
  remove_left_temporary_files();
  tell([&] {
    report.run_ended(run.ppp == 0 ? run_ending::success : run_ending::some_files_failed);
  });
}

}  // namespace tessaly::batch_encryption
