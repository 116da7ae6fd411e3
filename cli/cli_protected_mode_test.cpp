// Protected mode through the real tessaly-cli: the protected key made once
// and never replaced, every unit of every kind sealed while it is there, the
// files read back with it and refused (naming the key) without it, and an
// unusable protected key stopping every command.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "documents/word_document.h"
#include "tests/core/cli_runner.h"
#include "tests/core/code_page_text.h"
#include "tests/core/platform_files.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::cli_run;
using testing::fields;
using testing::read_bytes;
using testing::run_cli;
using testing::temp_folder;
using strings = std::vector<std::string>;

// The last eight hex digits are the key's id, which the tests below look for in messages as
// 5290165f, so this line and those expectations must change together.
constexpr const char* vectors_key_line =
    "TPK1-000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f-5290165f\n";

// Every run of 1001 digits in `bytes`: the units of a written file.
strings units_in(const std::string& bytes) {
  strings units;
  // Matches don't overlap and ignore what stands around them: a run of 2002 digits gives two
  // units, and a shorter remainder is dropped. Being static, the pattern is compiled only once.
  static const std::regex unit("[0-9]{1001}");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), unit);
       it != std::sregex_iterator(); ++it) {
    units.push_back(it->str());
  }
  return units;
}

// The file of `dir` whose name begins with `prefix`, or "".
std::string file_starting(const temp_folder& dir, const std::string& prefix) {
  for (const std::string& name : dir.names()) {
    // Searching backwards from position 0 can match only at the very start, so a name that holds
    // the prefix further on is passed over.
    if (name.rfind(prefix, 0) == 0) return dir.file(name);
  }
  return {};
}

// Tells a sealed unit by its digits alone: it starts with 801 and has no 9 anywhere. If digits
// were drawn evenly from 0 to 9, 998 of them without a 9 would have a chance of about 0.9^998, so
// the check hardly ever passes by accident. The length is not checked here.
bool protected_unit(const std::string& unit) {
  return unit.starts_with("801") && unit.find('9') == std::string::npos;
}

TEST(CliProtectedMode, TheKeyIsMadeOnceReadableByItsOwnerAndNamedByItsId) {
  temp_folder keys;
  // Having no protected key is a normal state, told on standard output with status 0, not an
  // error.
  const cli_run none = run_cli(keys, {"protected-key"});
  EXPECT_EQ(none.status, 0) << none.err;
  ASSERT_EQ(none.lines.size(), 1u);
  EXPECT_NE(none.lines[0].find("no protected key"), std::string::npos);

  const cli_run made = run_cli(keys, {"new-protected-key"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string line = read_bytes(keys.file("pk.hed"));
  ASSERT_TRUE(std::regex_match(line, std::regex("TPK1-[0-9a-f]{64}-[0-9a-f]{8}\n"))) << line;
  // "TPK1-" takes positions 0 to 4, the 64 key digits 5 to 68 and the second dash 69, so the id
  // starts at 70. The full match above guarantees these offsets.
  const std::string id = line.substr(70, 8);
  EXPECT_NE(made.lines.at(0).find(keys.file("pk.hed")), std::string::npos);
  EXPECT_NE(made.lines.at(0).find("key id " + id), std::string::npos);
  // The key's own bytes are shown nowhere.
  for (const std::string& l : made.lines) EXPECT_EQ(l.find(line.substr(5, 64)), std::string::npos);
  // Where the platform gives no mode bits the optional is empty and this check is left out.
  if (const std::optional<unsigned> mode = testing::posix_mode(keys.file("pk.hed"))) {
    EXPECT_EQ(*mode, 0600u);
  }

  // Never replaced, and a second key differs from the first.
  const cli_run again = run_cli(keys, {"new-protected-key"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  // The status alone would not show a refusal that had already truncated or rewritten the file.
  EXPECT_EQ(read_bytes(keys.file("pk.hed")), line);
  temp_folder other;
  ASSERT_EQ(run_cli(other, {"new-protected-key"}).status, 0);
  EXPECT_NE(read_bytes(other.file("pk.hed")).substr(5, 64), line.substr(5, 64));

  const cli_run told = run_cli(keys, {"protected-key"});
  EXPECT_EQ(told.status, 0);
  EXPECT_NE(told.lines.at(0).find("key id " + id), std::string::npos);
}

TEST(CliProtectedMode, AnUnusableProtectedKeyStopsEveryCommand) {
  std::string wrong_id = vectors_key_line;
  // Position 5 is the first key digit, just after "TPK1-". Turning its 0 into 1 leaves a
  // well-formed line whose id no longer fits its key.
  wrong_id[5] = '1';
  // Three ways to be unusable: a key that does not match its id, a line of another form, and a
  // line cut off after 35 of its 64 key digits.
  for (const std::string& content :
       {wrong_id, std::string("20240305140709\n"), std::string(vectors_key_line).substr(0, 40)}) {
    temp_folder keys;
    keys.write("plain.txt", "abc");
    keys.write("pk.hed", content);
    for (const strings& args :
         {strings{"encode"}, strings{"decode"}, strings{"encrypt", keys.file("plain.txt")},
          strings{"decrypt", keys.file("an_plain_2024-01-01_00-00-00.txt")},
          strings{"protected-key"}, strings{"new-protected-key"}}) {
      const cli_run run = run_cli(keys, args, "abc");
      EXPECT_EQ(run.status, 2) << args[0] << ": " << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_NE(run.err.find(keys.file("pk.hed")), std::string::npos) << run.err;
      EXPECT_TRUE(run.lines.empty()) << args[0];
    }
    // Matters most for new-protected-key, which must not replace even a file it cannot use.
    EXPECT_EQ(read_bytes(keys.file("pk.hed")), content);
    EXPECT_EQ(file_starting(keys, "an_"), "") << "nothing written";
    EXPECT_EQ(file_starting(keys, "ge_"), "") << "nothing written";
  }
}

TEST(CliProtectedMode, AProtectedKeyThatOthersMayChangeIsRefused) {
  temp_folder keys;
  keys.write("pk.hed", vectors_key_line);
  // The key line itself is valid, so the write bits for group and others are the only ground for
  // refusal.
  if (!testing::set_posix_mode(keys.file("pk.hed"), 0622)) GTEST_SKIP() << "no mode bits";
  const cli_run run = run_cli(keys, {"encode"}, "abc");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(keys.file("pk.hed")), std::string::npos) << run.err;
  EXPECT_TRUE(run.lines.empty());
}

TEST(CliProtectedMode, EveryKindSealedAndReadBackOnlyWithItsKey) {
  temp_folder keys;
  keys.write("pk.hed", vectors_key_line);
  temp_folder files;
  files.write("memo.txt", "東京都千代田区1-1\n山田太郎");
  // Six cells but only four units: the empty cell and NA yield no run of 1001 digits. In file
  // order the units are name, number, name, number, so the equal phone numbers land at indexes 1
  // and 3.
  files.write("table.csv", "山田太郎,03-1234-5678\n,NA\n鈴木花子,03-1234-5678\n");
  ASSERT_EQ(write_paragraphs(files.file("letter.docx"), {"拝啓", "", "敬具 😀"}),
            word_write_status::ok);
  const strings inputs = {files.file("memo.txt"), files.file("table.csv"),
                          files.file("letter.docx")};
  strings args = {"encrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const cli_run encrypted = run_cli(keys, args);
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  ASSERT_EQ(encrypted.lines.size(), 3u);

  strings an_files;
  // Result lines come in the order of the arguments, so indexes 0, 1 and 2 are memo, table and
  // letter from here on. Field 2 is the path of the written file.
  for (const std::string& line : encrypted.lines) an_files.push_back(fields(line).at(2));
  // Every unit of every output is sealed; equal cells stay equal.
  const strings memo_units = units_in(read_bytes(an_files[0]));
  const strings table_units = units_in(read_bytes(an_files[1]));
  const paragraph_list letter = read_paragraphs(an_files[2]).paragraphs;
  ASSERT_EQ(memo_units.size(), 1u);
  ASSERT_EQ(table_units.size(), 4u);
  ASSERT_EQ(letter.size(), 3u);
  EXPECT_EQ(letter[1], "");  // an empty paragraph stays empty
  for (const std::string& unit :
       strings{memo_units[0], table_units[0], table_units[1], table_units[2], table_units[3],
               std::string(letter[0]), std::string(letter[2])}) {
    EXPECT_TRUE(protected_unit(unit)) << unit.substr(0, 20);
  }
  EXPECT_EQ(table_units[1], table_units[3]);

  // With the key: the texts come back.
  args = {"decrypt"};
  args.insert(args.end(), an_files.begin(), an_files.end());
  const cli_run decrypted = run_cli(keys, args);
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  EXPECT_EQ(read_paragraphs(fields(decrypted.lines.at(2)).at(2)).paragraphs,
            (paragraph_list{"拝啓", "", "敬具 😀"}));
  // The memo went in with a bare LF and is expected back with CRLF.
  EXPECT_EQ(read_bytes(fields(decrypted.lines.at(0)).at(2)),
            testing::written_text("東京都千代田区1-1\r\n山田太郎"));

  // Without it: not done, the key named, never a wrong text.
  temp_folder bare;
  strings bare_args = {"decrypt"};
  for (const std::string& an : an_files) {
    // The base name is kept because decrypt goes by the "an_" prefix. The new folder keeps the
    // outputs of the successful run apart from those of this one.
    bare_args.push_back(bare.write(an.substr(an.find_last_of("/\\") + 1), read_bytes(an)));
  }
  temp_folder digit_keys;
  const cli_run refused = run_cli(digit_keys, bare_args);
  EXPECT_EQ(refused.status, 1);
  ASSERT_EQ(refused.lines.size(), 3u);
  for (const std::string& line : refused.lines) {
    EXPECT_EQ(fields(line).at(0), "error") << line;
    EXPECT_EQ(fields(line).at(2), "undecodable") << line;
  }
  // One line for each file, however many of its units need the key.
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 3) << refused.err;
  EXPECT_NE(refused.err.find("protected key 5290165f"), std::string::npos) << refused.err;
  // A failed document is still written, under the prefix fu_: each sealed paragraph becomes
  // "Error" and the empty one stays empty.
  EXPECT_EQ(read_paragraphs(file_starting(bare, "fu_letter_")).paragraphs,
            (paragraph_list{"Error", "", "Error"}));

  // decode names the key too, with its own status.
  const cli_run decode = run_cli(digit_keys, {"--utf8", "decode"}, memo_units[0]);
  EXPECT_EQ(decode.status, 4);
  EXPECT_NE(decode.err.find("5290165f"), std::string::npos) << decode.err;
}

TEST(CliProtectedMode, ADocumentOfBothKindsDecryptsWhole) {
  temp_folder keys;
  // Must run before pk.hed is written, since encode seals its unit as soon as that file is there.
  // Both runs share one folder, so the key behind this unit is still at hand for decrypt.
  const cli_run digit_unit = run_cli(keys, {"--utf8", "encode"}, "鈴木");
  keys.write("pk.hed", vectors_key_line);
  const cli_run sealed_unit = run_cli(keys, {"--utf8", "encode"}, "山田");
  ASSERT_EQ(digit_unit.status, 0);
  ASSERT_EQ(sealed_unit.status, 0);
  // Without these two checks the test could pass on a document holding only one kind of unit.
  ASSERT_TRUE(protected_unit(sealed_unit.lines.at(0)));
  ASSERT_FALSE(protected_unit(digit_unit.lines.at(0)));
  temp_folder files;
  files.write("an_both_2027-01-01_00-00-00.csv",
              digit_unit.lines.at(0) + "," + sealed_unit.lines.at(0) + "\r\n");
  const cli_run decrypted =
      run_cli(keys, {"decrypt", files.file("an_both_2027-01-01_00-00-00.csv")});
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  // The expected bytes are a UTF-8 byte-order mark, then both cells in their places, each opened
  // with its own key.
  EXPECT_EQ(read_bytes(fields(decrypted.lines.at(0)).at(2)), "\xEF\xBB\xBF鈴木,山田\r\n");
}

}  // namespace
}  // namespace tessaly
