// Runs the real tessaly-cli program in tests: its own key file, each word
// passed as it is, stdout split into lines. Test code only.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// Runs TESSALY_CLI_PATH --key-file <keys>/tt.hed `args`, with `input` as its
// standard input. The C.UTF-8 locale makes the system code page UTF-8.
inline cli_run run_cli(const temp_folder& keys, const std::vector<std::string>& args,
                       std::string_view input = {}) {
  const std::string in_path = keys.write("stdin", input);
  const std::string out_path = keys.file("stdout"), err_path = keys.file("stderr");
  std::vector<std::string> words = {TESSALY_CLI_PATH, "--key-file", keys.file("tt.hed")};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::string locale = "LC_ALL=C.UTF-8";
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).substr(0, 7) != "LC_ALL=") envp.push_back(*e);
  }
  envp.push_back(locale.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  cli_run result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::istringstream out(read_bytes(out_path));
  for (std::string line; std::getline(out, line);) result.lines.push_back(line);
  result.err = read_bytes(err_path);
  return result;
}

// The tab-separated fields of one line.
inline std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

}  // namespace tessaly::testing
