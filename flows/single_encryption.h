// Single-file encryption's run: the one chosen file encrypted on the run's
// worker, with an ending of its own for each way in which it can fail.
#pragma once

#include "flows/flow_run.h"
#include "flows/run_report.h"

namespace tessaly::single_encryption {

struct run_record : flow_run {
  // 1 once _18e has come to an end with a result to show: the outputs
  // written, or the file stopped at the character limit.
  int ppp = 0;
  // 1 when the encoder reported the character limit.
  int flag = 0;
};

// The worker's body for the record's one file, under dt_now (the time of
// the choice). Ends with success, limit, encoding_error, word_read_error,
// read_error (a text or CSV file that could not be opened or read),
// unsupported_kind or write_error.
void win_info(run_record& run, run_report& report) noexcept;

}  // namespace tessaly::single_encryption
