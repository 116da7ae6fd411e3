#include "app/program_place.h"

#include <filesystem>
#include <system_error>

#include "app/conf_paths.h"
#include "documents/native_paths.h"

namespace tessaly {

bool prepare_program_place(const program_place& place) {
  std::error_code error;
  const std::filesystem::path conf = native_path(place.folder) / config_folder;
  std::filesystem::create_directories(conf, error);
  if (!std::filesystem::is_directory(conf, error)) return false;
  if (place.supplied_conf.empty()) return true;
  for (const char* name : supplied_config_files) {
    // copy_file without overwrite refuses an existing file: a user's own
    // edited help text stays.
    std::filesystem::copy_file(native_path(place.supplied_conf) / name, conf / name,
                               std::filesystem::copy_options::skip_existing, error);
  }
  return true;
}

}  // namespace tessaly
