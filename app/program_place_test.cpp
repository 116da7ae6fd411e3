#include "app/program_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "documents/paths.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

// A user's folder is made and filled from the supplied files on the first
// start; later starts add only what is missing and never touch the key, the
// initial folder or a help text the user edited.
TEST(ProgramPlace, ConfIsFilledWithoutReplacingAnything) {
  temp_folder supplied, user;
  supplied.write("favicon.ico", "icon");
  supplied.write("sreadme.txt", "manual");
  supplied.write("stexteditor.txt", "notes");
  supplied.write("tt.hed", "00000000000000");  // never copied: keys are made, not shipped
  const program_place place{user.file("ユーザー"), supplied.path()};

  ASSERT_TRUE(prepare_program_place(place));
  EXPECT_EQ(user.names(), strings{"ユーザー"});
  const std::string conf = place.folder + "/conf/";
  EXPECT_EQ(read_bytes(conf + "favicon.ico"), "icon");
  EXPECT_EQ(read_bytes(conf + "sreadme.txt"), "manual");
  EXPECT_EQ(read_bytes(conf + "stexteditor.txt"), "notes");
  EXPECT_EQ(read_bytes(conf + "tt.hed"), "");

  user.write("ユーザー/conf/tt.hed", "20240305140709");
  user.write("ユーザー/conf/sreadme.txt", "edited");
  user.write("ユーザー/conf/dpath.hed", "/data");
  std::filesystem::remove(native_path(conf + "favicon.ico"));
  ASSERT_TRUE(prepare_program_place(place));
  EXPECT_EQ(read_bytes(conf + "tt.hed"), "20240305140709");
  EXPECT_EQ(read_bytes(conf + "sreadme.txt"), "edited");
  EXPECT_EQ(read_bytes(conf + "dpath.hed"), "/data");
  EXPECT_EQ(read_bytes(conf + "favicon.ico"), "icon");

  // A folder that cannot be made: a file stands in its way.
  user.write("file", "x");
  EXPECT_FALSE(prepare_program_place({user.file("file/below"), supplied.path()}));
}

// A build folder (and every copy on POSIX) has no installer's marker: the
// choosers open in the working directory when no folder is set.
TEST(ProgramPlace, ChoosersOfABuildFolderOpenInTheWorkingDirectory) {
  EXPECT_EQ(default_chooser_folder(), working_directory());
}

}  // namespace
}  // namespace tessaly
