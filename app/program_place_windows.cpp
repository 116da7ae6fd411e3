#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "app/conf_paths.h"
#include "app/program_file.h"
#include "app/program_place.h"
#include "documents/native_paths.h"

namespace tessaly {
namespace {

std::filesystem::path local_app_data() {
  PWSTR folder = nullptr;
  std::filesystem::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) found = folder;
  CoTaskMemFree(folder);
  return found;
}

}  // namespace

std::optional<program_place> find_program_place() {
  const std::filesystem::path bin = program_file_folder();
  if (bin.empty()) return std::nullopt;
  const std::filesystem::path app = bin.parent_path();
  std::error_code error;
  if (std::filesystem::exists(bin / "portable", error)) return program_place{utf8_text(app), {}};
  if (!std::filesystem::exists(bin / "installed", error)) return std::nullopt;
  const std::filesystem::path data = local_app_data();
  if (data.empty()) return std::nullopt;
  return program_place{utf8_text(data / "Tessaly"), utf8_text(app / config_folder)};
}

}  // namespace tessaly
