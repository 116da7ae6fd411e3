// tessaly-cli encrypt and decrypt: each file goes through the same per-file
// routine as in the windows, and gets one tab-separated line on stdout.
#include <ostream>

#include "cli/commands.h"
#include "documents/paths.h"
#include "flows/file_routines.h"

namespace tessaly {
namespace {

// Batch encryption reads text files as cp932 first; single-file encryption
// as UTF-8 first.
const encoding_list batch_encodings = {text_encoding::cp932, text_encoding::shift_jis,
                                       text_encoding::utf8};
const encoding_list single_file_encodings = {text_encoding::utf8, text_encoding::shift_jis,
                                             text_encoding::cp932};

// "ok", the input and the written file; "skipped", the input and
// "not-an-file"; or "error", the input and the reason. True for "ok".
bool report(std::ostream& out, const std::string& input, const file_result& result) {
  if (result.outcome == file_outcome::written) {
    out << "ok\t" << input << '\t' << result.output_path << '\n';
  } else if (result.outcome == file_outcome::not_an_file) {
    out << "skipped\t" << input << '\t' << outcome_word(result.outcome) << '\n';
  } else {
    out << "error\t" << input << '\t' << outcome_word(result.outcome) << '\n';
  }
  out.flush();
  return result.outcome == file_outcome::written;
}

}  // namespace

int cli_encrypt(const key_parameters& key, const std::vector<std::string>& files, bool single,
                std::ostream& out, std::ostream& /*err*/) {
  const encoding_list& encodings = single ? single_file_encodings : batch_encodings;
  bool all_written = true;
  for (const std::string& file : files) {
    // Each file takes its timestamp when its turn comes; its an_ and ge_
    // files share it.
    all_written &= report(out, file, encrypt_file(file, key, encodings, run_timestamp()));
  }
  return all_written ? 0 : 1;
}

int cli_decrypt(const key_parameters& key, const std::vector<std::string>& files, std::ostream& out,
                std::ostream& /*err*/) {
  bool all_written = true;
  // Unlike the window, an unreadable file does not end the run.
  for (const std::string& file : files) {
    all_written &= report(out, file, decrypt_file(file, key, run_timestamp()));
  }
  return all_written ? 0 : 1;
}

}  // namespace tessaly
