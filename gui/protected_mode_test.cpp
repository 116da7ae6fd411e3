// Protected mode in the real windows: batch encryption of a text, a CSV and a
// Word document seals every unit, batch decryption gives the texts back with
// the protected key, and without it reports the files as not done.
#include <gtest/gtest.h>

#include <regex>

#include "cipher/protected_key.h"
#include "documents/word_document.h"
#include "gui/flow_entries.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

key_parameters protected_test_key() {
  protected_master master{};
  for (std::size_t i = 0; i < master.size(); ++i) master[i] = static_cast<unsigned char>(i);
  key_parameters key = test_key;
  key.protection = protected_key::derive(master);
  return key;
}

std::vector<std::string> units_in(const std::string& bytes) {
  std::vector<std::string> units;
  static const std::regex unit("[0-9]{1001}");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), unit);
       it != std::sregex_iterator(); ++it) {
    units.push_back(it->str());
  }
  return units;
}

// Runs a flow's window on `paths` to its end and gives its last line.
std::string run_window(void (*entry)(Tcl_Interp*, const key_parameters&), const key_parameters& key,
                       const std::vector<std::string>& paths, const char* run_button) {
  choose(paths);
  entry(gui_interp(), key);
  pump();
  const std::string w = newest_status_window();
  press(w, run_button);
  finish_runs();
  const std::vector<std::string> lines = shown(w);
  return lines.empty() ? std::string() : lines.back();
}

TEST(ProtectedMode, WindowsSealEveryUnitAndReadThemBackOnlyWithTheKey) {
  reset_gui();
  const key_parameters key = protected_test_key();
  scratch_folder folder;
  const std::vector<std::string> inputs = {
      folder.write("memo.txt", "memo\r\nline two"),
      folder.write("table.csv", "山田太郎,03-1234-5678\r\n鈴木花子,03-1234-5678\r\n"),
      folder.path() + "/letter.docx"};
  ASSERT_EQ(write_paragraphs(inputs[2], {"拝啓", "", "敬具"}), word_write_status::ok);
  EXPECT_NE(run_window(memain, key, inputs, "button_a").find("正常終了"), std::string::npos);

  std::vector<std::string> an_files;
  for (const char* stem : {"memo", "table", "letter"}) {
    const std::vector<std::string> an = folder.names_with(std::string("an_") + stem + "_");
    ASSERT_EQ(an.size(), 1u) << stem;
    an_files.push_back(folder.path() + "/" + an[0]);
  }
  std::vector<std::string> units = units_in(folder.read(folder.names_with("an_memo_")[0]));
  const std::vector<std::string> cells = units_in(folder.read(folder.names_with("an_table_")[0]));
  units.insert(units.end(), cells.begin(), cells.end());
  for (const std::string_view paragraph : read_paragraphs(an_files[2]).paragraphs) {
    if (!paragraph.empty()) units.emplace_back(paragraph);
  }
  ASSERT_EQ(units.size(), 7u);
  for (const std::string& unit : units) {
    EXPECT_EQ(unit.find('9'), std::string::npos) << "a digit-cipher unit: " << unit.substr(0, 12);
    EXPECT_TRUE(unit.starts_with("801"));
  }
  EXPECT_EQ(cells[1], cells[3]) << "equal cells stay equal";

  // With the key every file comes back.
  EXPECT_NE(run_window(mdmain, key, an_files, "button_f").find("正常終了"), std::string::npos);
  EXPECT_EQ(folder.read(folder.names_with("fu_memo_")[0]), "memo\r\nline two");
  EXPECT_EQ(folder.read(folder.names_with("fu_table_")[0]),
            "\xEF\xBB\xBF山田太郎,03-1234-5678\r\n鈴木花子,03-1234-5678\r\n");
  EXPECT_EQ(read_paragraphs(folder.path() + "/" + folder.names_with("fu_letter_")[0]).paragraphs,
            (paragraph_list{"拝啓", "", "敬具"}));

  // Without it, the files are not done and no text is made up.
  scratch_folder bare;
  std::vector<std::string> copies;
  for (const std::string& an : an_files) {
    const std::string name = an.substr(an.find_last_of("/\\") + 1);
    copies.push_back(bare.write(name, folder.read(name)));
  }
  const std::string refused = run_window(mdmain, test_key, copies, "button_f");
  EXPECT_NE(refused.find("一部エラー"), std::string::npos) << refused;
  EXPECT_NE(refused.find("復号できないデータがあります"), std::string::npos) << refused;
  EXPECT_EQ(bare.read(bare.names_with("fu_memo_")[0]), "Error");
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
