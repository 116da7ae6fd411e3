// tessaly-cli encrypt and decrypt: each file goes through the same per-file
// routine as in the windows, and gets one tab-separated line on stdout.
#include <ostream>

#include "cli/commands.h"
#include "cli/result_lines.h"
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

// Prints the file's result line; true for "ok".
bool report(std::ostream& out, const std::string& input, const file_result& result) {
  out << result_line(input, result);
  out.flush();
  return result.outcome == file_outcome::written;
}

// The exit status once every file was tried: output that never reached
// standard output leaves the caller without the names of the written files.
int run_status(bool all_written, std::ostream& out, std::ostream& err) {
  if (!out) {
    err << "tessaly-cli: cannot write the standard output\n";
    return exit_usage;
  }
  return all_written ? exit_done : exit_some_failed;
}

}  // namespace

int cli_encrypt(const key_parameters& key, const std::vector<std::string>& files, bool single,
                std::ostream& out, std::ostream& err) {
  const encoding_list& encodings = single ? single_file_encodings : batch_encodings;
  bool all_written = true;
  for (const std::string& file : files) {
    // Each file takes its timestamp when its turn comes; its an_ and ge_
    // files share it.
    all_written &= report(out, file, encrypt_file(file, key, encodings, run_timestamp()));
  }
  return run_status(all_written, out, err);
}

int cli_decrypt(const key_parameters& key, const std::vector<std::string>& files, std::ostream& out,
                std::ostream& err) {
  bool all_written = true;
  // Unlike the window, an unreadable file does not end the run.
  for (const std::string& file : files) {
    all_written &= report(out, file, decrypt_file(file, key, run_timestamp()));
  }
  return run_status(all_written, out, err);
}

}  // namespace tessaly
