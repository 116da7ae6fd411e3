// Batch decryption's run: up to ten chosen an_ files turned back into fu_
// files one after another on the run's worker. A file whose name shows no
// an file is skipped and the run goes on; a file that cannot be read, or
// whose output cannot be written, stops the run.
#pragma once

#include "documents/paths.h"
#include "flows/flow_run.h"
#include "flows/run_report.h"

namespace tessaly::batch_decryption {

struct run_record : flow_run {
  // 1 once a chosen file was skipped because its name shows no an file;
  // cleared once before the first file and never during the run.
  int ppp = 0;
  // Some unit of a decrypted file was no encoded text under this key and
  // stands as "Error" in its fu_ file.
  bool undecodable = false;
};

// Whether a path of these parts names an an file: a source stem in its stem
// and the suffix of a document kind. The one-file window tells this
// before a run.
bool names_an_file(const path_parts& parts);

// The worker's body: each file in the chooser's order with its own run
// timestamp. Ends with success, some_files_skipped (ppp is 1),
// undecodable_units, or stops at the first file with read_error or
// write_error; the files after it are not tried.
void win_info(run_record& run, run_report& report) noexcept;

}  // namespace tessaly::batch_decryption
