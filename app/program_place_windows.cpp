/*
 * Reads the marker file beside the program to learn which kind of copy is running. The chooser
 * folder rests on the same answer: a non-empty supplied_conf tells an installed copy from a
 * portable one. A failed lookup ends in no place or in the working directory.
 */
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "app/conf_paths.h"
#include "app/program_file.h"
#include "app/program_place.h"
#include "documents/native_paths.h"
#include "documents/paths.h"

namespace tessaly {
namespace {

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  std::filesystem::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &folder))) found = folder;
  // The buffer has to be freed even when the call fails; CoTaskMemFree accepts null.
  CoTaskMemFree(folder);
  return found;
}

}  // namespace

std::optional<program_place> find_program_place() {
  const std::filesystem::path bin = program_file_folder();
  if (bin.empty()) return std::nullopt;
  const std::filesystem::path app = bin.parent_path();
  std::error_code error;
  // Tested first, so portable wins over installed; with the error_code overload a failed check
  // counts as absent.
  if (std::filesystem::exists(bin / "portable", error)) return program_place{utf8_text(app), {}};
  if (!std::filesystem::exists(bin / "installed", error)) return std::nullopt;
  const std::filesystem::path data = known_folder(FOLDERID_LocalAppData);
  if (data.empty()) return std::nullopt;
  return program_place{utf8_text(data / "Tessaly"), utf8_text(app / config_folder)};
}

std::string default_chooser_folder() {
  const std::optional<program_place> place = find_program_place();
  const bool installed = place && !place->supplied_conf.empty();
  const std::filesystem::path documents =
      installed ? known_folder(FOLDERID_Documents) : std::filesystem::path();
  return documents.empty() ? working_directory() : utf8_text(documents);
}

}  // namespace tessaly
