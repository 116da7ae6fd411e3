// CSV files and Word documents through the windows: round trips of each
// kind, and the displays that single-file encryption gives for them.
#include <gtest/gtest.h>

#include "documents/word_document.h"
#include "gui/flow_entries.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

using entry = void (*)(Tcl_Interp*, const key_parameters&);

// Runs `flow` on `paths` to its end and gives the window.
std::string run_flow(entry flow, const std::vector<std::string>& paths, const char* run_button) {
  // The flow is given no paths itself, so the choice must be in place before it starts.
  choose(paths);
  flow(gui_interp(), test_key);
  pump();
  std::string w = newest_status_window();
  press(w, run_button);
  finish_runs();
  return w;
}

// The full path of the one file whose name begins with `prefix`. Any other count fails the test
// without stopping it: none gives an empty string, several give the first.
std::string only(const scratch_folder& folder, const std::string& prefix) {
  std::vector<std::string> names = folder.names_with(prefix);
  EXPECT_EQ(names.size(), 1u) << prefix;
  return names.empty() ? std::string() : folder.path() + "/" + names[0];
}

// The content of the one file whose name begins with `prefix`.
std::string content(const scratch_folder& folder, const std::string& prefix) {
  std::string path = only(folder, prefix);
  // The extra 1 drops the slash that `only` put in, which leaves the bare name for `read`.
  return path.empty() ? std::string() : folder.read(path.substr(folder.path().size() + 1));
}

const std::string success = label_line("正常終了", 15, "red");

// Each round encrypts the three files through one of the two entries, then decrypts all results in
// one batch window. The fresh folder per round keeps every prefix unique, which `only` demands.
TEST(DocumentKinds, EachKindComesBackThroughTheWindows) {
  // An empty paragraph, a tab, a line break and outer blanks must each survive the Word format.
  const paragraph_list paragraphs{"第一段落", "", "タブ\tと改行\nのある段落", "  空白  "};
  for (entry encrypt : {emain, memain}) {
    SCOPED_TRACE(encrypt == emain ? "single-file encryption" : "batch encryption");
    reset_gui();
    scratch_folder folder;
    // Japanese names, as users give them, through the chooser and back.
    std::string csv = folder.write("名簿.csv", "名前,年齢\r\n太郎,30\r\n,NA\r\n");
    std::string text = folder.write("メモ.txt", "hello\r\nworld");
    std::string word = folder.file("お知らせ.docx");
    ASSERT_EQ(write_paragraphs(word, paragraphs), word_write_status::ok);
    std::vector<std::string> inputs{csv, text, word};
    if (encrypt == emain) {
      // The single-file entry gets a window and a run for each input; the batch entry below takes
      // all three in one run.
      for (const std::string& input : inputs) {
        EXPECT_EQ(shown(run_flow(emain, {input}, "button_a")).back(), success) << input;
      }
    } else {
      EXPECT_EQ(shown(run_flow(memain, inputs, "button_a")).back(), success);
      hold_for_screenshot();
    }
    std::vector<std::string> encrypted{only(folder, "an_名簿_"), only(folder, "an_メモ_"),
                                       only(folder, "an_お知らせ_")};
    EXPECT_EQ(shown(run_flow(mdmain, encrypted, "button_f")).back(), success);

    // CSV: UTF-8 with a byte-order mark, the missing cells in place.
    EXPECT_EQ(content(folder, "fu_名簿_"), "\xEF\xBB\xBF名前,年齢\r\n太郎,30\r\n,\r\n");
    EXPECT_EQ(content(folder, "fu_メモ_"), "hello\r\nworld");
    word_read_result back = read_paragraphs(only(folder, "fu_お知らせ_"));
    ASSERT_EQ(back.status, word_read_status::ok);
    EXPECT_EQ(back.paragraphs, paragraphs);
  }
  EXPECT_TRUE(background_errors().empty());
}

// Each input fails in its own way, a row of three cells under a header of two and bytes that are
// no package, and must leave only the input in the folder.
TEST(DocumentKinds, SingleFileEncryptionShowsWhyACsvOrWordFileFailed) {
  struct {
    const char* what;
    std::string name, bytes;
    std::vector<std::string> tail;  // the lines below the second blank line
  } cases[] = {
      {"a CSV file rejected for its structure",
       "rows.csv",
       "a,b\r\nc,d,e\r\n",
       {label_line("実行中...", 15), label_line("Error"),
        label_line("文字コードが正しくありません", 0, "-", "-", "bottom")}},
      {"a Word document that cannot be opened",
       "broken.docx",
       "not a package",
       {label_line("実行中...", 15), label_line("ファイル読み込みError")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gui();
    scratch_folder folder;
    std::string w = run_flow(emain, {folder.write(c.name, c.bytes)}, "button_a");
    std::vector<std::string> lines = shown(w);
    // Guards the iterator below, which skips the first four lines and would pass the end of a
    // shorter list.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.tail);
    EXPECT_EQ(folder.names().size(), 1u);  // nothing written
  }
  EXPECT_TRUE(background_errors().empty());
}

// Both runs share one GUI with no reset between them, so anything the refused run left behind
// would show in the second.
TEST(DocumentKinds, ACsvOfMissingCellsRightAfterALimitPanel) {
  reset_gui();
  scratch_folder folder;
  // The cells hold 40 + 40 + 21 + 1 = 102 characters, past the limit of 100 although no single
  // cell is.
  std::string over = folder.write("over.csv", std::string(40, 'a') + "," + std::string(40, 'b') +
                                                  "\r\n" + std::string(21, 'c') + ",x\r\n");
  EXPECT_EQ(shown(run_flow(emain, {over}, "button_a")).back(),
            label_line("文字数は100文字までです。", 15, "red"));
  EXPECT_TRUE(folder.names_with("an_").empty());
  std::string missing = folder.write("missing.csv", "NA,null\r\n,#N/A\r\n");
  EXPECT_EQ(shown(run_flow(emain, {missing}, "button_a")).back(), success);
  // The ge_ file equals the input byte for byte, while in the an_ file the three markers have
  // become empty cells.
  EXPECT_EQ(content(folder, "ge_missing_"), "NA,null\r\n,#N/A\r\n");
  EXPECT_EQ(content(folder, "an_missing_"), "\xEF\xBB\xBF,\r\n,\r\n");
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
