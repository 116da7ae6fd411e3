// Where the file choosers of each kind of copy open when no folder is set:
// told by the marker file beside the program, here the test program.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "app/program_file.h"
#include "app/program_place.h"
#include "documents/native_paths.h"
#include "documents/paths.h"

namespace tessaly {
namespace {

// A marker beside the test program while it lives.
class marker {
 public:
  explicit marker(const char* name) : path_(program_file_folder() / name) { std::ofstream{path_}; }
  ~marker() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

std::string documents_folder() {
  PWSTR folder = nullptr;
  std::string found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder)))
    found = utf8_text(folder);
  CoTaskMemFree(folder);
  return found;
}

TEST(DefaultChooserFolder, DocumentsForTheInstalledCopyOnly) {
  ASSERT_FALSE(program_file_folder().empty());
  const std::string documents = documents_folder();
  ASSERT_FALSE(documents.empty());
  ASSERT_NE(documents, working_directory());

  EXPECT_EQ(default_chooser_folder(), working_directory()) << "a build folder";
  {
    const marker installed("installed");
    EXPECT_EQ(default_chooser_folder(), documents);
  }
  {
    const marker portable("portable");
    EXPECT_EQ(default_chooser_folder(), working_directory());
  }
}

}  // namespace
}  // namespace tessaly
