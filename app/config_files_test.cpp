/*
 * Runs the key-file and initial-folder functions against real files in a temporary folder that
 * each fixture test gets for itself. A test writes raw bytes, calls the function, then compares
 * both the returned value and the bytes left on disk, because a file that cannot be used must also
 * stay unchanged. Text outside ASCII is stored through written_text, so that the expected strings
 * can stay UTF-8 whatever the system code page is.
 */
#include "app/config_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "documents/native_paths.h"
#include "tests/core/code_page_text.h"
#include "tests/core/platform_files.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

class ConfigFiles : public ::testing::Test {
 protected:
  // An empty path means there is no folder to work in; a fatal failure here keeps the test body
  // from running.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  void TearDown() override {
    // A folder made read-only by a test is emptied all the same.
    std::error_code ignored;
    // Runs before folder_ is destroyed, so the owner's rights are back by then. Only direct
    // entries are visited, which covers the folders these tests restrict.
    for (const auto& entry : fs::directory_iterator(native_path(folder_.path()), ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  std::string path(const std::string& name) const { return folder_.file(name); }
  void write(const std::string& name, const std::string& bytes) const {
    folder_.write(name, bytes);
  }
  std::string content(const std::string& name) const { return testing::read_bytes(path(name)); }
  testing::temp_folder folder_;
};

// Uses the same format as a new key, so the two can be compared as strings.
std::string local_digits_now() {
  const std::time_t now = std::time(nullptr);
  char digits[32];
  std::strftime(digits, sizeof digits, "%Y%m%d%H%M%S", std::localtime(&now));
  return digits;
}

TEST_F(ConfigFiles, MissingKeyFileIsCreatedOnceWithTheLocalTime) {
  // The key is bracketed by two clock readings. Year first and fixed width make string order time
  // order: "20240305140709" sorts before "20240305140710".
  const std::string before = local_digits_now();
  const auto first = read_key_string(path("tt.hed"));
  const std::string after = local_digits_now();
  ASSERT_TRUE(std::holds_alternative<std::string>(first));
  const std::string key = std::get<std::string>(first);
  EXPECT_EQ(key.size(), 14u);
  EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_LE(before, key);
  EXPECT_LE(key, after);
  EXPECT_EQ(content("tt.hed"), key);  // no line break, no byte-order mark

  // The file now exists, so this call must return the stored digits even if the clock has moved on
  // to another second.
  const auto second = read_key_string(path("tt.hed"));
  EXPECT_EQ(std::get<std::string>(second), key);
  EXPECT_EQ(content("tt.hed"), key);
  // No temporary file stays behind.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(native_path(folder_.path())), fs::directory_iterator()),
      1);
}

TEST_F(ConfigFiles, KeyStringIsTheFirstLineAsStored) {
  struct Case {
    std::string bytes;
    std::string key;
  };
  // A line break of any kind comes back as one LF, and a missing one is not added. Blanks stay,
  // and an empty file counts as an existing key string "", not as a missing file that would get
  // new digits.
  const Case cases[] = {
      {"20240305140709", "20240305140709"},
      {"20240305140709\n", "20240305140709\n"},
      {"20240305140709\r\n", "20240305140709\n"},
      {"20240305140709\r", "20240305140709\n"},
      {"20240305140709\nsecond\nthird\n", "20240305140709\n"},
      {"first\r\nsecond", "first\n"},
      {"first\r\rthird", "first\n"},
      {"", ""},
      {"\n", "\n"},
      {"  2024 0305140709 \t", "  2024 0305140709 \t"},
      {testing::written_text("鍵\n"), "鍵\n"},  // in the system code page
  };
  for (const Case& c : cases) {
    write("tt.hed", c.bytes);
    const auto key = read_key_string(path("tt.hed"));
    // Fatal, because std::get below would throw on a failure value.
    ASSERT_TRUE(std::holds_alternative<std::string>(key)) << c.bytes;
    EXPECT_EQ(std::get<std::string>(key), c.key);
    EXPECT_EQ(content("tt.hed"), c.bytes);  // never rewritten
  }
}

TEST_F(ConfigFiles, KeyFileThatCannotBeUsedIsNeverReplaced) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, \xfe
  // would run on into 0305140709.
  write("undecodable",
        "2024\xff\xfe"
        "0305140709");
  EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("undecodable"))),
            key_file_failure::cannot_decode);
  EXPECT_EQ(content("undecodable"),
            "2024\xff\xfe"
            "0305140709");

  // A folder exists under the name, so it must not count as missing, which would start the
  // creation of a key.
  fs::create_directory(path("folder"));
  EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("folder"))),
            key_file_failure::cannot_read);
  EXPECT_TRUE(fs::is_directory(path("folder")));

  // The missing parent makes the file read as missing, so creation is tried and fails:
  // read_key_string makes no folders, unlike create_key_file.
  EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("no-such-folder/tt.hed"))),
            key_file_failure::cannot_create);
  EXPECT_FALSE(fs::exists(path("no-such-folder")));

  // Opening a FIFO for reading can block until a writer comes, so a wrong order of checks would
  // hang here. Where no FIFO can be made the case is left out.
  if (testing::make_fifo(path("fifo"))) {  // not a regular file: never opened
    EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("fifo"))),
              key_file_failure::cannot_read);
  }

  // A parent that is a plain file gives ENOTDIR on POSIX, which counts as missing just like
  // ENOENT; the failure then comes from the attempt to create.
  write("plain-file", "x");
  EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("plain-file/tt.hed"))),
            key_file_failure::cannot_create);
}

// Permission cases: root reads and writes regardless of mode bits, and
// Windows files have access lists instead.
TEST_F(ConfigFiles, KeyFileWithoutPermissions) {
  if (!testing::mode_bits_bind()) GTEST_SKIP() << "mode bits do not bind this process";
  write("tt.hed", "20240305140709");
  // With mode 0 the file is still found but cannot be opened. That error is neither ENOENT nor
  // ENOTDIR, so no new key is tried.
  testing::set_posix_mode(path("tt.hed"), 0);
  EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("tt.hed"))),
            key_file_failure::cannot_read);
  // The owner's rights must return before the content can be compared.
  testing::set_posix_mode(path("tt.hed"), 0600);
  EXPECT_EQ(content("tt.hed"), "20240305140709");

  fs::create_directory(path("read-only"));
  // Mode 0500 allows looking names up but not adding any: the key reads as missing, and the new
  // file cannot be made.
  testing::set_posix_mode(path("read-only"), 0500);
  EXPECT_EQ(std::get<key_file_failure>(read_key_string(path("read-only/tt.hed"))),
            key_file_failure::cannot_create);
}

TEST_F(ConfigFiles, InitialFolder) {
  // The folder for no setting, which the caller gives.
  const std::string cwd = "/unset/フォルダ";
  EXPECT_EQ(read_initial_folder(path("dpath.hed"), cwd), cwd);  // missing

  struct Case {
    std::string bytes;
    std::string folder;
  };
  // An empty file is a setting of its own and gives "", while bytes that cannot be decoded give
  // the caller's fallback. The last row shows that the mark does not excuse bad UTF-8 behind it.
  const Case cases[] = {
      {"", ""},
      {testing::written_text("/home/ユーザー/文書"), "/home/ユーザー/文書"},
      {"/data\r\n/other", "/data\n"},
      {"/data\n", "/data\n"},
      {"/bad\xff", cwd},
      // A folder that the code page could not hold, kept as marked UTF-8.
      {"\xEF\xBB\xBF/home/J\u00FCrgen \U0001F600", "/home/J\u00FCrgen \U0001F600"},
      {"\xEF\xBB\xBF/bad\xff", cwd},
  };
  for (const Case& c : cases) {
    write("dpath.hed", c.bytes);
    EXPECT_EQ(read_initial_folder(path("dpath.hed"), cwd), c.folder) << c.bytes;
  }
  // A path that exists but cannot be read gets the same fallback as a missing one; the caller is
  // not told which it was.
  fs::create_directory(path("folder"));
  EXPECT_EQ(read_initial_folder(path("folder"), cwd), cwd);
}

TEST_F(ConfigFiles, WriteInitialFolderReplacesTheWholeContent) {
  // Longer than the next value, so bytes left over from an overwrite in place would show.
  write("dpath.hed", "/a/much/longer/folder/than/the/next/one");
  ASSERT_TRUE(write_initial_folder(path("dpath.hed"), "/short"));
  EXPECT_EQ(content("dpath.hed"), "/short");
  ASSERT_TRUE(write_initial_folder(path("dpath.hed"), ""));  // a cancelled chooser
  EXPECT_EQ(content("dpath.hed"), "");
  // The fallback "/x" must not appear: the file exists and is empty.
  EXPECT_EQ(read_initial_folder(path("dpath.hed"), "/x"), "");
  // Checked by reading back, not by bytes, since the stored form depends on whether the code page
  // can hold the name.
  ASSERT_TRUE(write_initial_folder(path("new.hed"), "/フォルダ"));
  EXPECT_EQ(read_initial_folder(path("new.hed"), "/x"), "/フォルダ");

  EXPECT_FALSE(write_initial_folder(path("no-such-folder/dpath.hed"), "/x"));
  // The conversion fails before the file is touched, so the empty content written earlier must
  // still be there.
  EXPECT_FALSE(write_initial_folder(path("dpath.hed"), "/bad\xff"));  // not representable
  EXPECT_EQ(content("dpath.hed"), "");
}

// Needs no fixture, since describe only builds text and opens nothing.
TEST(ConfigFilesDescribe, NamesThePathAndTheFailure) {
  EXPECT_EQ(describe(key_file_failure::cannot_read, "conf/tt.hed"),
            "the key file conf/tt.hed exists but cannot be read; it was left as it is");
  EXPECT_NE(describe(key_file_failure::cannot_create, "conf/tt.hed").find("cannot be created"),
            std::string::npos);
  EXPECT_NE(describe(key_file_failure::cannot_decode, "conf/tt.hed").find("conf/tt.hed"),
            std::string::npos);
  EXPECT_EQ(describe(key_file_failure::missing, "conf/tt.hed"),
            "the key file conf/tt.hed does not exist; nothing was created");
  EXPECT_EQ(describe(key_file_failure::no_key, "conf/tt.hed"),
            "the key file conf/tt.hed holds no usable key (a line of digits, such as the 14 that "
            "Tessaly writes); it was left as it is");
}

}  // namespace
}  // namespace tessaly
