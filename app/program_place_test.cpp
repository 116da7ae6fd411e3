#include "app/program_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "documents/paths.h"
#include "tests/core/fault_injecting_primitives.h"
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

// A first start that fails at any step of a copy says so and leaves each
// supplied file whole or absent; the next start completes the folder. A
// copy that an older version's start left cut short is replaced; the key
// and a help text the user edited stay.
TEST(ProgramPlace, FirstStartCopiesAreWholeOrAbsent) {
  temp_folder supplied;
  const std::map<std::string, std::string> files = {{"favicon.ico", std::string("\0\0\1\0icon", 8)},
                                                    {"sreadme.txt", "manual"},
                                                    {"stexteditor.txt", "notes"}};
  for (const auto& [name, bytes] : files) supplied.write(name, bytes);
  const auto whole_or_absent = [&](const std::string& conf, bool all) {
    // A failure while its folders were made leaves no conf/.
    if (!all && !std::filesystem::exists(native_path(conf))) return;
    for (const auto& [name, bytes] : files) {
      const bool there = std::filesystem::exists(native_path(conf + name));
      if (all) {
        EXPECT_TRUE(there) << name;
      }
      if (there) {
        EXPECT_EQ(read_bytes(conf + name), bytes) << name;
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(native_path(conf))) {
      EXPECT_FALSE(utf8_text(entry.path().filename()).starts_with(".tessaly-"));
    }
  };

  testing::fault_injecting_primitives primitives;
  std::vector<testing::primitive_call> calls;
  {
    temp_folder user;
    const testing::primitives_in_use in_use(primitives);
    primitives.reset();
    ASSERT_TRUE(prepare_program_place({user.file("u"), supplied.path()}));
    calls = primitives.calls();
  }
  ASSERT_FALSE(calls.empty()) << "the copies go through the file layer";
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    for (const io_error error : testing::failures_of(calls[k - 1])) {
      SCOPED_TRACE(std::string(testing::name_of(calls[k - 1])) + " #" + std::to_string(k) + ": " +
                   testing::name_of(error));
      temp_folder user;
      const program_place place{user.file("u"), supplied.path()};
      const std::string conf = place.folder + "/conf/";
      bool first = false;
      {
        const testing::primitives_in_use in_use(primitives);
        primitives.reset(k, error);
        first = prepare_program_place(place);
      }
      whole_or_absent(conf, first);
      EXPECT_TRUE(prepare_program_place(place));
      whole_or_absent(conf, true);
    }
  }

  temp_folder user;
  const program_place place{user.file("u"), supplied.path()};
  const std::string conf = place.folder + "/conf/";
  std::filesystem::create_directories(native_path(conf));
  user.write("u/conf/favicon.ico", std::string("\0\0\1", 3));  // cut short
  user.write("u/conf/sreadme.txt", "");                        // cut short before its first byte
  user.write("u/conf/stexteditor.txt", "my notes");            // the user's own
  user.write("u/conf/tt.hed", "2024");
  ASSERT_TRUE(prepare_program_place(place));
  EXPECT_EQ(read_bytes(conf + "favicon.ico"), files.at("favicon.ico"));
  EXPECT_EQ(read_bytes(conf + "sreadme.txt"), "manual");
  EXPECT_EQ(read_bytes(conf + "stexteditor.txt"), "my notes");
  EXPECT_EQ(read_bytes(conf + "tt.hed"), "2024");
}

// A build folder (and every copy on POSIX) has no installer's marker: the
// choosers open in the working directory when no folder is set.
TEST(ProgramPlace, ChoosersOfABuildFolderOpenInTheWorkingDirectory) {
  EXPECT_EQ(default_chooser_folder(), working_directory());
}

}  // namespace
}  // namespace tessaly
