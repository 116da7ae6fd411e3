// Batch encryption's run: up to ten chosen files encrypted one after
// another on the run's worker, each beside its input with its ge_ copy.
// A file that fails is skipped; the run always goes on to the next file.
#pragma once

#include "flows/flow_run.h"
#include "flows/run_report.h"

namespace tessaly::batch_encryption {

struct run_record : flow_run {
  // 1 once any file has failed, whatever the reason; cleared once before
  // the first file and never during the run.
  int ppp = 0;
};

// The worker's body: each file in the chooser's order with its own run
// timestamp. Ends with success, or some_files_failed when ppp is 1.
void win_info(run_record& run, run_report& report) noexcept;

}  // namespace tessaly::batch_encryption
