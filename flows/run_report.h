// How a run over chosen files tells what it does. The run layer decides
// what each file's outcome means for the run (go on, note it, or stop);
// whoever started the run decides how to show it: the status windows post
// their panels, tessaly-cli prints its lines, tests record. A report is
// called on the run's thread (a flow's worker, or tessaly-cli's main thread).
#pragma once

#include <string>

#include "flows/file_routines.h"

namespace tessaly {

// How a run ended. Each flow ends in some of these only.
enum class run_ending {
  success,             // every file done as asked
  some_files_failed,   // batch encryption, command line: some file was not done
  some_files_skipped,  // batch decryption: some chosen file is no an file
  undecodable_units,   // batch decryption: some unit came back as "Error"
  limit,               // single-file encryption: more than 100 characters
  read_error,          // batch decryption stopped: a file could not be read;
                       // single-file encryption stopped: a text or CSV file
                       // could not be opened or read
  write_error,         // batch decryption or single-file encryption stopped:
                       // an output could not be written
  encoding_error,      // single-file encryption stopped: a text or CSV file
                       // reads in none of its encodings
  word_read_error,     // single-file encryption stopped: a Word document
                       // cannot be opened
  unsupported_kind,    // single-file encryption stopped: the suffix names no kind
};

// Whether every file was done as asked, for the runs that end in success
// or some_files_failed alone: batch encryption and the command line. Any
// other ending counts as not done.
inline bool every_file_done(run_ending ending) {
  switch (ending) {
    case run_ending::success:
      return true;
    case run_ending::some_files_failed:
    case run_ending::some_files_skipped:
    case run_ending::undecodable_units:
    case run_ending::limit:
    case run_ending::read_error:
    case run_ending::write_error:
    case run_ending::encoding_error:
    case run_ending::word_read_error:
    case run_ending::unsupported_kind:
      break;
  }
  return false;
}

class run_report {
 public:
  virtual ~run_report() = default;
  // After each file that was tried, with what its routine gave.
  virtual void file_done(const std::string& /*path*/, const file_result& /*result*/) {}
  // Once, last. Files after a stopping one are not tried.
  virtual void run_ended(run_ending ending) = 0;
};

// Calls one method of a report so that nothing it throws leaves the run
// layer: a report that cannot allocate loses that message, the run goes on.
template <typename Call>
void tell(Call&& call) noexcept {
  try {
    call();
  } catch (...) {
  }
}

}  // namespace tessaly
