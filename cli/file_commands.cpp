// tessaly-cli encrypt and decrypt: the command-line run of the run layer,
// with one tab-separated line on stdout for each file.
#include <ostream>

#include "cli/commands.h"
#include "cli/result_lines.h"
#include "flows/command_line_run.h"

namespace tessaly {
namespace {

// Prints each file's result line as soon as the file is done, and on stderr
// which protected key a file's undecodable units need, when they name one.
class result_line_report : public run_report {
 public:
  result_line_report(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  void file_done(const std::string& path, const file_result& result) override {
    out_ << result_line(path, result);
    out_.flush();
    if (!result.needed_key_id.empty()) {
      err_ << "tessaly-cli: " << escaped_field(path)
           << ": some texts were encrypted with the protected key " << result.needed_key_id
           << ", which is not loaded here\n";
      err_.flush();
    }
  }
  void run_ended(run_ending) override {}

 private:
  std::ostream& out_;
  std::ostream& err_;
};

// The exit status once every file was tried: output that never reached
// standard output leaves the caller without the names of the written files.
int run_status(run_ending ending, std::ostream& out, std::ostream& err) {
  if (!out) {
    err << "tessaly-cli: cannot write the standard output\n";
    return exit_usage;
  }
  return every_file_done(ending) ? exit_done : exit_some_failed;
}

}  // namespace

int cli_encrypt(const key_parameters& key, const std::vector<std::string>& files, bool single,
                std::ostream& out, std::ostream& err) {
  result_line_report report(out, err);
  const encoding_list& order = single ? single_file_text_order : batch_text_order;
  return run_status(encrypt_each(key, files, order, report), out, err);
}

int cli_decrypt(const key_parameters& key, const std::vector<std::string>& files, std::ostream& out,
                std::ostream& err) {
  result_line_report report(out, err);
  return run_status(decrypt_each(key, files, report), out, err);
}

}  // namespace tessaly
