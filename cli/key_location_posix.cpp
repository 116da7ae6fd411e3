/*
 * Finds the default key file from where this executable lies and what the environment says.
 * default_key_file first tells an installed copy from another one, and asks data_home only for an
 * installed one. An empty string stands for an unknown place throughout, so a caller must test for
 * it before using the path.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/conf_paths.h"
#include "app/program_file.h"
#include "cli/key_location.h"

namespace tessaly {
namespace {

// The folder of the user's data, as the launcher chooses it.
std::string data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share";
  return {};
}

}  // namespace

std::string default_key_file() {
  const std::filesystem::path here = program_file_folder();
  // Not knowing where this copy lies is not knowing whose key it uses.
  if (here.empty()) return {};
  std::error_code error;
  const bool installed =
      std::filesystem::is_directory(here / TESSALY_BIN_TO_SHARE / "tessaly" / config_folder, error);
  const std::string key = std::string(config_folder) + "/" + key_file_name;
  if (!installed) return key;
  const std::string data = data_home();
  // With HOME=/home/u and no XDG_DATA_HOME, data is /home/u/.local/share. Without this return an
  // empty data would give a path from the root, starting with /tessaly/.
  if (data.empty()) return {};
  return data + "/tessaly/" + key;
}

std::string unknown_key_place() {
  return "the default key file's place cannot be known (the folder of tessaly-cli cannot be "
         "found, or neither HOME nor XDG_DATA_HOME is set); --key-file names the key file";
}

std::string key_places_help() {
  return "for an\n"
         "                   installed tessaly-cli $XDG_DATA_HOME/tessaly/conf/tt.hed\n"
         "                   (~/.local/share/tessaly/conf/tt.hed), from the build folder\n"
         "                   conf/tt.hed in the current folder.\n";
}

}  // namespace tessaly
