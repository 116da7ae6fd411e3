// Batch decryption on the real Tk with real files: the name test per file,
// the result lines, and the error panel that stops a run.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/flow_entries.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

std::string open_decryption(const std::vector<std::string>& paths) {
  choose(paths);
  mdmain(gui_interp(), test_key);
  pump();
  return newest_status_window();
}

// Encrypts `texts` (name → content) with batch encryption through its window
// and gives the paths of the an_ files, in the order of `texts`.
std::vector<std::string> encrypt_with_window(
    const scratch_folder& folder, const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<std::string> inputs;
  for (const auto& [name, content] : texts) inputs.push_back(folder.write(name, content));
  choose(inputs);
  memain(gui_interp(), test_key);
  pump();
  press(newest_status_window(), "button_a");
  finish_runs();
  std::vector<std::string> out;
  for (const auto& [name, content] : texts) {
    std::string stem = name.substr(0, name.rfind('.'));
    std::vector<std::string> an = folder.names_with("an_" + stem + "_");
    EXPECT_EQ(an.size(), 1u) << name;
    out.push_back(an.empty() ? std::string() : folder.path() + "/" + an[0]);
  }
  return out;
}

std::string fu_content(const scratch_folder& folder, const std::string& source) {
  std::vector<std::string> fu = folder.names_with("fu_" + source + "_");
  EXPECT_EQ(fu.size(), 1u) << source;
  return fu.empty() ? std::string() : folder.read(fu[0]);
}

const std::vector<std::string> skipped_result{
    label_line("\n"), button_line("終了", 20),
    label_line("一部エラー\n(anファイルではありません)", 15, "red")};

TEST(BatchDecryption, OneAnFileIsNamedAndDecrypted) {
  reset_gui();
  scratch_folder folder;
  std::string an = encrypt_with_window(folder, {{"report.txt", "report\r\nline two"}})[0];
  std::string w = open_decryption({an});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), (std::vector<std::string>{label_line(""), button_line("終了", 20),
                                                label_line("正常終了", 15, "red")}));
  EXPECT_EQ(fu_content(folder, "report"), "report\r\nline two");
  EXPECT_TRUE(background_errors().empty());
}

TEST(BatchDecryption, FilesThatAreNoAnFilesAreSkipped) {
  reset_gui();
  scratch_folder folder;
  scratch_folder other;
  std::vector<std::string> an = encrypt_with_window(folder, {{"one.txt", "1"}});
  std::vector<std::string> an2 = encrypt_with_window(other, {{"two.txt", "2"}});
  std::string plain = folder.write("notes_2024-03-05.txt", "plain");
  std::string upper = folder.write("an_upper_2024-03-05_14-07-09.TXT", "x");

  // A non-an file first, then two an files from different folders.
  std::string w = open_decryption({plain, an[0], an2[0]});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), skipped_result);
  EXPECT_EQ(fu_content(folder, "one"), "1");
  EXPECT_EQ(fu_content(other, "two"), "2");

  // Two files of which neither is an an file: nothing written.
  std::size_t before = folder.names().size();
  w = open_decryption({plain, upper});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), skipped_result);
  EXPECT_EQ(folder.names().size(), before);
  EXPECT_TRUE(background_errors().empty());
}

TEST(BatchDecryption, UndecodableUnitsAreNoPlainSuccess) {
  reset_gui();
  scratch_folder folder;
  std::vector<std::string> an = encrypt_with_window(folder, {{"good.txt", "good"}});
  std::string broken = folder.write("an_broken_2024-03-05_14-07-09.txt", "12345");
  std::string w = open_decryption({an[0], broken});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), (std::vector<std::string>{
                          label_line("\n"), button_line("終了", 20),
                          label_line("一部エラー\n(復号できないデータがあります)", 15, "red")}));
  EXPECT_EQ(fu_content(folder, "good"), "good");
  EXPECT_EQ(fu_content(folder, "broken"), "Error");

  // A skipped file takes precedence in the result line.
  std::string plain = folder.write("plain.txt", "plain");
  w = open_decryption({broken, plain});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), skipped_result);
  EXPECT_TRUE(background_errors().empty());
}

// The error panel that replaces every line of the window and ends the run.
std::vector<std::string> stop_panel(const std::string& message) {
  return {error_heading_line(), label_line(""), label_line(message, 15), button_line("終了", 20)};
}

TEST(BatchDecryption, AnUnreadableFileStopsTheRun) {
  reset_gui();
  scratch_folder folder;
  std::vector<std::string> an =
      encrypt_with_window(folder, {{"first.txt", "1"}, {"third.txt", "3"}});
  std::string bad = folder.write("an_second_2024-03-05_14-07-09.txt", "\xff\xff");
  watch_topmost_requests();
  std::string w = open_decryption({an[0], bad, an[1]});
  int requests = topmost_requests(w);
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), stop_panel("ファイル読み込みError"));
  EXPECT_EQ(topmost_requests(w), requests + 1);
  EXPECT_EQ(fu_content(folder, "first"), "1");
  EXPECT_TRUE(folder.names_with("fu_second_").empty());
  EXPECT_TRUE(folder.names_with("fu_third_").empty());

  // With one file, its file-name and type lines go too.
  w = open_decryption({bad});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), stop_panel("ファイル読み込みError"));
  EXPECT_TRUE(background_errors().empty());
}

TEST(BatchDecryption, AnOutputThatCannotBeWrittenStopsTheRun) {
  reset_gui();
  scratch_folder folder;
  std::vector<std::string> an = encrypt_with_window(folder, {{"one.txt", "1"}, {"two.txt", "2"}});
  // An an_ name whose timestamp stops at the month leaves no room in the
  // file system for the full timestamp of its fu_ name.
  const std::string digits = read_bytes(an[0]);
  std::string too_long = folder.write("an_" + std::string(235, 'x') + "_2024-03.txt", digits);
  std::string w = open_decryption({too_long, an[1]});
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), stop_panel("ファイル書き込みError"));
  EXPECT_TRUE(folder.names_with("fu_").empty());
  EXPECT_TRUE(background_errors().empty());
}

// Two an_ files of one document in one run, decrypted within the same
// second, into a folder that already holds fu_ files of that name for the
// coming seconds: every file keeps its text, and each new one gets a free
// second of its own.
TEST(BatchDecryption, OutputsNeverReplaceFiles) {
  reset_gui();
  scratch_folder folder, other;
  const std::string first = encrypt_with_window(folder, {{"report.txt", "first"}})[0];
  const std::string second = encrypt_with_window(other, {{"report.txt", "second"}})[0];
  const std::vector<std::string> inputs = {
      folder.write("an_report_2026-01-01_00-00-00.txt", read_bytes(first)),
      folder.write("an_report_2026-02-02_00-00-00.txt", read_bytes(second))};
  const std::vector<std::string> earlier = coming_names("fu_", "report", ".txt", 3);
  for (const std::string& name : earlier) folder.write(name, "earlier output");

  std::string w = open_decryption(inputs);
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w), (std::vector<std::string>{label_line("\n"), button_line("終了", 20),
                                                label_line("正常終了", 15, "red")}));
  std::vector<std::string> texts;
  for (const std::string& name : folder.names_with("fu_report_")) {
    if (std::find(earlier.begin(), earlier.end(), name) == earlier.end()) {
      texts.push_back(folder.read(name));
    } else {
      EXPECT_EQ(folder.read(name), "earlier output") << name;
    }
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
