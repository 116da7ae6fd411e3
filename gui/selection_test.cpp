// How the three file flows judge the chooser's selection: the panels that
// refuse it and the lines and run button that accept it. Nothing is read or
// written before the run button is pressed.
#include <gtest/gtest.h>

#include "gui/file_name_lines.h"
#include "gui/flow_entries.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

using entry = void (*)(Tcl_Interp*, const key_parameters&);

// The expected button is spelled out here with its text and width 20 rather than taken from
// gui/panels.h, so a change to the constant there shows up as a failure.
std::vector<std::string> with_exit(std::vector<std::string> lines) {
  lines.push_back(button_line("終了", 20));
  return lines;
}

// Shared by the three flows: a chooser closed without a choice must give the same panel in each.
const std::vector<std::string> cancelled = with_exit(
    {label_line(""), error_heading_line(), label_line(""), label_line("中断されました", 15)});
const std::vector<std::string> too_many =
    with_exit({label_line(""), error_heading_line(), label_line("ファイル数エラー", 15),
               label_line("同時選択は10ファイルまでです", 10)});

// Numbers start at 1 and follow the pattern directly: names("f", 2) gives f1.txt and f2.txt. Ten
// is the largest selection accepted and eleven the smallest refused, so the cases below use both
// counts.
std::vector<std::string> names(const std::string& pattern, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(pattern + std::to_string(i) + ".txt");
  return out;
}

// Every case runs one flow on a fresh window and folder and compares the whole window: title,
// lines in order, and the button. The batch decryption cases show that several files are accepted
// by count alone, even with plain names, while a single file is judged at once by its name.
// Suffixes are matched by case: .TXT is refused where .txt is accepted.
TEST(Selection, EachFlowRefusesOrAcceptsWhatWasChosen) {
  const std::string an = "an_memo_2024-03-05_14-07-09";
  struct {
    const char* what;
    entry flow;
    // Empty stands for a cancelled chooser.
    std::vector<std::string> chosen;  // names in the temporary folder
    const char* title;
    // Everything the window shows, from top to bottom, the button included.
    std::vector<std::string> lines;
  } cases[] = {
      {"batch encryption, cancelled", memain, {}, "暗号化", cancelled},
      {"batch encryption, 11 files", memain, names("f", 11), "暗号化", too_many},
      {"batch encryption, 10 files",
       memain,
       names("f", 10),
       "暗号化",
       {label_line("\n"), label_line("選択された10ファイルを暗号化します"),
        button_line("暗号化実行", 0)}},
      {"batch encryption, 1 file",
       memain,
       names("f", 1),
       "暗号化",
       {label_line("\n"), label_line("選択された1ファイルを暗号化します"),
        button_line("暗号化実行", 0)}},
      {"batch decryption, cancelled", mdmain, {}, "復号化", cancelled},
      {"batch decryption, 11 files", mdmain, names(an, 11), "復号化", too_many},
      {"batch decryption, 10 files not yet tested",
       mdmain,
       names("plain", 10),
       "復号化",
       {label_line("\n"), label_line("選択された10ファイルを復号化します"),
        button_line("復号化実行", 0)}},
      {"batch decryption, one an file",
       mdmain,
       {an + ".csv"},
       "復号化",
       {label_line(""), label_line("ファイル名：" + an, file_name_line_size()),
        label_line("ファイルタイプ：CSVファイル"), button_line("復号化実行", 0)}},
      {"batch decryption, one file that is no an file",
       mdmain,
       {"notes_2024-03-05.txt"},
       "復号化",
       with_exit({label_line(""), error_heading_line(), label_line(""),
                  label_line("anファイルではありません", 15)})},
      {"batch decryption, one an file of no kind",
       mdmain,
       {an + ".TXT"},
       "復号化",
       with_exit({label_line(""), error_heading_line(), label_line(""),
                  label_line("anファイルではありません", 15)})},
      {"single file, cancelled", emain, {}, "暗号化", cancelled},
      {"single file, a text file",
       emain,
       {"report.txt"},
       "暗号化",
       {label_line(""), label_line("ファイル名：report", file_name_line_size()),
        label_line("ファイルタイプ：テキストファイル"), label_line(""),
        button_line("暗号化実行", 0)}},
      {"single file, a Word document",
       emain,
       {"data.2023.docx"},
       "暗号化",
       {label_line(""), label_line("ファイル名：data.2023", file_name_line_size()),
        label_line("ファイルタイプ：Wordファイル"), label_line(""), button_line("暗号化実行", 0)}},
      {"single file, a suffix of no kind",
       emain,
       {"REPORT.TXT"},
       "暗号化",
       with_exit({label_line(""), error_heading_line(), label_line(""),
                  label_line("対応していないファイルです", 15)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left, so that the newest status window belongs to this one.
    reset_gui();
    scratch_folder folder;
    std::vector<std::string> paths;
    // The files really exist, with the content "abc", so a refusal comes from the count or the
    // name and not from a missing file.
    for (const std::string& name : c.chosen) paths.push_back(folder.write(name, "abc"));
    // Taken after the chosen files are written and before the flow starts; the later comparison
    // then shows that opening the window added or removed no file.
    std::vector<std::string> before = folder.names();
    // The chooser's answer has to be in place before the flow runs, because the flow asks for it.
    choose(paths);
    c.flow(gui_interp(), test_key);
    pump();
    std::string w = newest_status_window();
    // A missing window ends the whole test here, as the checks below need its name.
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(window_title(w), c.title);
    EXPECT_EQ(shown(w), c.lines);
    EXPECT_TRUE(is_topmost(w));
    EXPECT_EQ(folder.names(), before);
    // Single-file encryption asks for one file, the batch flows for several.
    bool multiple = chooser_arguments().find("-multiple 1") != std::string::npos;
    // The two sides must agree: multiple selection is on for memain and mdmain, and off for emain.
    EXPECT_EQ(multiple, c.flow != emain);
  }
  // Looked at once after the loop, for errors that Tcl reported in the background instead of to a
  // caller.
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
