// The desktop program's arguments: files to open in the file flows, as a
// file manager's "open with", Explorer's "送る" menu or a shell hands them
// over.
//   tessaly                      the main window only
//   tessaly FILE...              an_ files to batch decryption, the others
//                                to batch encryption
//   tessaly --encrypt FILE...    all to batch encryption
//   tessaly --decrypt FILE...    all to batch decryption
//   tessaly --help               the usage, on standard output
// "--" ends the options. Any thread.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "gui/handed_files.h"

namespace tessaly {

struct handover {
  file_flow flow;
  std::vector<std::string> files;  // absolute paths, in the order given
};

// The flows to open (encryption first), or one line saying what is wrong
// with the arguments. `arguments` excludes the program's name. Relative
// paths are made absolute against the current folder, so call this before
// the program enters its own folder.
struct usage_asked {};
std::variant<std::vector<handover>, std::string, usage_asked> read_program_arguments(
    std::span<const std::string> arguments);

// The usage lines printed with an error.
extern const char* const program_usage;

}  // namespace tessaly
