#include "flows/single_encryption.h"

#include "documents/paths.h"
#include "flows/background_run.h"

namespace tessaly::single_encryption {
namespace {

// Encrypts the run's one file; gives the display that ends the run.
run_ending _18e(run_record& run, run_report& report) noexcept {
  run.ppp = 0;
  run.flag = 0;
  const std::string& path = run.file.front();
  bool word = false;
  const file_result result = without_exceptions([&] {
    before_file(path);
    word = kind_of_suffix(split_input_path(path).suffix) == document_kind::word;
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
      return word ? run_ending::word_read_error : run_ending::encoding_error;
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
  tell([&] { report.run_ended(ending); });
}

}  // namespace tessaly::single_encryption
