// Runs the real tessaly-cli program in tests: its own key file, each word
// passed as it is, stdout split into lines. Test code only.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/temp_folder.h"

extern char** environ;

namespace tessaly::testing {

struct cli_run {
  int status = -1;
  std::vector<std::string> lines;  // stdout, split at LF
  std::string err;
};

// A key file in `keys` (tt.hed), written once: tessaly-cli only reads keys.
inline std::string test_key_file(const temp_folder& keys) {
  const std::string path = keys.file("tt.hed");
  if (!std::filesystem::exists(path)) keys.write("tt.hed", "20240305140709");
  return path;
}

// One run of a tessaly-cli program, each word passed as it is.
struct cli_call {
  std::vector<std::string> args;
  std::string_view input;
  // NAME=value entries that replace the environment's; LC_ALL=C.UTF-8
  // (which makes the system code page UTF-8) unless one names LC_ALL.
  std::vector<std::string> env;
  std::string stdout_path;  // empty: a file in the key folder, read back into lines
  std::string program = TESSALY_CLI_PATH;
};

// Runs `call.program` with `call.args` in the current folder.
inline cli_run run_cli_call(const temp_folder& keys, const cli_call& call) {
  const std::string in_path = keys.write("stdin", call.input);
  const std::string out_path = call.stdout_path.empty() ? keys.file("stdout") : call.stdout_path;
  const std::string err_path = keys.file("stderr");
  std::vector<std::string> words = {call.program};
  words.insert(words.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env = call.env;
  auto named = [&env](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& e : env) {
      if (std::string_view(e).substr(0, name.size()) == name) return true;
    }
    return false;
  };
  if (!named("LC_ALL=")) env.push_back("LC_ALL=C.UTF-8");
  for (char** e = environ; *e; ++e) {
    if (!named(*e)) env.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid;
  cli_run result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (call.stdout_path.empty()) {
    std::istringstream out(read_bytes(out_path));
    for (std::string line; std::getline(out, line);) result.lines.push_back(line);
  }
  result.err = read_bytes(err_path);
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
