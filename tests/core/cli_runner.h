// Runs the real tessaly-cli program in tests: its own key file, each word
// passed as it is, stdout split into lines. Test code only.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/child_process.h"
#include "tests/core/temp_folder.h"

namespace tessaly::testing {

struct cli_run {
  int status = -1;
  std::vector<std::string> lines;  // stdout, split at LF
  std::string err;
};

// A key file in `keys` (tt.hed), written once: tessaly-cli only reads keys.
inline std::string test_key_file(const temp_folder& keys) {
  const std::string path = keys.file("tt.hed");
  if (!std::filesystem::exists(native_path(path))) keys.write("tt.hed", "20240305140709");
  return path;
}

// One run of a tessaly-cli program, each word passed as it is.
struct cli_call {
  std::vector<std::string> args;
  std::string_view input;
  // NAME=value entries that replace the environment's.
  std::vector<std::string> env;
  std::string stdout_path;  // empty: a file in the key folder, read back into lines
  std::string program = TESSALY_CLI_PATH;
};

// Runs `call.program` with `call.args` in the current folder.
inline cli_run run_cli_call(const temp_folder& keys, const cli_call& call) {
  child_request child;
  child.in_path = keys.write("stdin", call.input);
  child.out_path = call.stdout_path.empty() ? keys.file("stdout") : call.stdout_path;
  child.err_path = keys.file("stderr");
  child.words = {call.program};
  child.words.insert(child.words.end(), call.args.begin(), call.args.end());
  child.env = call.env;
  cli_run result;
  result.status = run_child(child);
  if (call.stdout_path.empty()) {
    std::istringstream out(read_bytes(child.out_path));
    for (std::string line; std::getline(out, line);) result.lines.push_back(line);
  }
  result.err = read_bytes(child.err_path);
  return result;
}

// Runs TESSALY_CLI_PATH --key-file <keys>/tt.hed `args`, with `input` as its
// standard input, under the C.UTF-8 locale.
inline cli_run run_cli(const temp_folder& keys, const std::vector<std::string>& args,
                       std::string_view input = {}) {
  cli_call call;
  call.args = {"--key-file", test_key_file(keys)};
  call.args.insert(call.args.end(), args.begin(), args.end());
  call.input = input;
  return run_cli_call(keys, call);
}

// The tab-separated fields of one line.
inline std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

}  // namespace tessaly::testing
