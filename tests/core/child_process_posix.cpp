/*
 * Builds the argument and environment arrays over local string copies, spawns the program with its
 * standard streams opened on files, then blocks until it ends. Order decides the environment: the
 * request's entries come first, then the LC_ALL default, then inherited entries whose names are
 * still absent.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string_view>

#include "tests/core/child_process.h"

extern char** environ;

namespace tessaly::testing {

int run_child(const child_request& request) {
  std::vector<std::string> words = request.words;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env = request.env;
  auto named = [&env](std::string_view entry) {
    // The name keeps its "=", so PATH=/bin is not taken for PATH_X=1.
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
  // Pointers are taken once env has stopped growing, as push_back can move the strings.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, request.in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, request.out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, request.err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!request.folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, request.folder.c_str());
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    // Exit code 3 gives 3; a child ended by a signal gives -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

}  // namespace tessaly::testing
