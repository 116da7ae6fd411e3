// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends. Test code only.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "documents/native_paths.h"

namespace tessaly::testing {

class temp_folder {
 public:
  // A new folder of a random name, made only where no folder of that name is.
  temp_folder() {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path folder = temp / ("tessaly-test-" + std::to_string(random()));
      // With "/" between folders on Windows too (which takes both), so that
      // the paths in tessaly-cli's result lines need no escaping.
      if (std::filesystem::create_directory(folder, error)) {
        const std::u8string generic = folder.generic_u8string();
        path_.assign(generic.begin(), generic.end());
      }
    }
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  ~temp_folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(native_path(path_), ignored);
  }

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes `bytes` to the file `name` in this folder and gives its path.
  std::string write(std::string_view name, std::string_view bytes) const {
    std::string at = file(name);
    std::ofstream(native_path(at), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return at;
  }

  // The names in this folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(native_path(path_)))
      found.push_back(utf8_text(entry.path().filename()));
    std::sort(found.begin(), found.end());
    return found;
  }

  // Whether a write's temporary file (".tessaly-...") lies in this folder.
  bool holds_temporary_file() const {
    const std::vector<std::string> all = names();
    return std::any_of(all.begin(), all.end(),
                       [](const std::string& name) { return name.starts_with(".tessaly-"); });
  }

 private:
  std::string path_;
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(native_path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tessaly::testing
