/*
 * Turns the argument list into file lists per flow in two passes. The first reads leading options
 * until a file, "--" or the end; the second sorts the remaining arguments into an encryption and a
 * decryption handover, by the chosen option or, without one, by the file's name. Problems come
 * back as a string and a help request as usage_asked, so nothing is printed here.
 */
#include "gui/program_arguments.h"

#include <filesystem>
#include <optional>

#include "documents/native_paths.h"
#include "documents/paths.h"
#include "flows/batch_decryption.h"

namespace tessaly {

const char* const program_usage =
    "usage: tessaly [FILE...]\n"
    "       tessaly --encrypt FILE...\n"
    "       tessaly --decrypt FILE...\n"
    "Files whose names make them an_ files open in batch decryption, the others\n"
    "in batch encryption; each flow waits for its run button.\n";

namespace {

std::string absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(native_path(path), error);
  // If the path cannot be made absolute, the argument goes on unchanged and no error is reported.
  return error ? path : utf8_text(whole);
}

}  // namespace

std::variant<std::vector<handover>, std::string, usage_asked> read_program_arguments(
    std::span<const std::string> arguments) {
  std::optional<file_flow> chosen;
  std::size_t first_file = 0;
  for (; first_file < arguments.size(); ++first_file) {
    const std::string& a = arguments[first_file];
    if (a == "--") {
      ++first_file;
      break;
    }
    // An empty argument or a lone "-" is shorter than two characters and therefore counts as a
    // file, ending the options.
    if (a.size() < 2 || a[0] != '-') break;
    if (a == "--help") return usage_asked{};
    // Once a flow is chosen, a second --encrypt or --decrypt fails this test and ends in the error
    // branch, even if it repeats the first.
    if (a == "--encrypt" && !chosen) {
      chosen = file_flow::batch_encryption;
    } else if (a == "--decrypt" && !chosen) {
      chosen = file_flow::batch_decryption;
    } else {
      return "unknown or repeated option: " + a;
    }
  }
  // Without an option, no files is fine and gives an empty list.
  if (chosen && first_file == arguments.size()) return "no file given to open";

  handover encryption{file_flow::batch_encryption, {}};
  handover decryption{file_flow::batch_decryption, {}};
  for (std::size_t i = first_file; i < arguments.size(); ++i) {
    const std::string& file = arguments[i];
    const bool decrypt = chosen ? *chosen == file_flow::batch_decryption
                                : batch_decryption::names_an_file(split_input_path(file));
    (decrypt ? decryption : encryption).files.push_back(absolute(file));
  }
  // Encryption first, so that its window opens before decryption's.
  std::vector<handover> flows;
  // A flow without files is dropped, so the result holds zero, one or two handovers.
  for (handover* h : {&encryption, &decryption}) {
    if (!h->files.empty()) flows.push_back(std::move(*h));
  }
  return flows;
}

}  // namespace tessaly
