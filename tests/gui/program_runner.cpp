/*
 * Prepares the files around a run of the program and offers the run itself as one call. Paths pass
 * through native_path before they reach the file system, and contents are read and written in
 * binary mode, so bytes stay as given. A run starts a `program` in its folder and waits, so files
 * it needs there must be written first.
 */
#include "tests/gui/program_runner.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "documents/native_paths.h"

namespace tessaly::testing {

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(native_path(path), std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const std::string& path) {
  // Tested first, because on some systems a folder opens as a stream and would then read as an
  // empty file.
  if (std::filesystem::is_directory(native_path(path))) return "<folder>";
  std::ifstream in(native_path(path), std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) { return std::filesystem::exists(native_path(path)); }

bool make_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::create_directory(native_path(path), error);
}

void install_supplied_conf(const std::string& folder) {
  const std::filesystem::path conf = native_path(folder) / "conf";
  std::filesystem::create_directories(conf);
  for (const char* name : {"favicon.ico", "sreadme.txt", "stexteditor.txt"}) {
    std::filesystem::copy_file(native_path(TESSALY_SOURCE_DIR "/conf/") / name, conf / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

program_end run_program(const std::string& working_folder, std::chrono::milliseconds timeout) {
  program p(working_folder);
  return p.wait(timeout);
}

}  // namespace tessaly::testing
