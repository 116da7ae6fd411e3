// The programs' side of the documents module's edge on Linux: the Word and
// file-name functions, each loading the module at the first call. The module
// is opened by its full path beside the program, or in the installed
// programs' private folder for tessaly-cli, never by a search.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "app/program_file.h"
#include "documents/documents_module.h"
#include "documents/paths.h"

namespace tessaly {
namespace {

const tessaly_documents_module* open_module() {
  const std::filesystem::path folder = program_file_folder();
  if (folder.empty()) return nullptr;
  const std::filesystem::path places[] = {
      folder / documents_module_file,
      folder / TESSALY_BIN_TO_LIBEXEC / "tessaly" / documents_module_file,
  };
  for (const std::filesystem::path& place : places) {
    std::error_code error;
    if (!std::filesystem::exists(place, error)) continue;
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      std::fprintf(stderr, "tessaly: cannot load %s: %s\n", place.c_str(), dlerror());
      return nullptr;
    }
    // The module stays loaded for the life of the process.
    return static_cast<const tessaly_documents_module*>(
        dlsym(module, TESSALY_DOCUMENTS_MODULE_ENTRY));
  }
  std::fprintf(stderr,
               "tessaly: %s is missing beside the program: Word documents and the names of "
               "encrypted files cannot be read\n",
               documents_module_file);
  return nullptr;
}

const tessaly_documents_module* loaded_module() {
  static const tessaly_documents_module* const module = open_module();
  return module;
}

// An exception inside the module comes out here as the one the routines
// expect when memory runs out.
void rethrow_failure(module_call call) {
  if (call == module_call::failed) throw std::bad_alloc();
}

}  // namespace

word_read_result read_paragraphs(const std::string& path) {
  word_read_result result{word_read_status::cannot_open, {}};
  if (const tessaly_documents_module* module = loaded_module()) {
    rethrow_failure(module->read_paragraphs(path, result));
  }
  return result;
}

word_write_status build_paragraphs_package(const paragraph_list& paragraphs,
                                           std::string& package_bytes) {
  word_write_status status = word_write_status::write_failed;
  if (const tessaly_documents_module* module = loaded_module()) {
    rethrow_failure(module->build_paragraphs_package(paragraphs, package_bytes, status));
  }
  return status;
}

std::optional<std::string> source_stem(std::string_view stem) {
  std::optional<std::string> result;
  if (const tessaly_documents_module* module = loaded_module()) {
    rethrow_failure(module->source_stem(stem, result));
  }
  return result;
}

}  // namespace tessaly
