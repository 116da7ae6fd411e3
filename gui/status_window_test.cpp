// The status window, the posting of display changes from other threads, and
// the file chooser, on the real Tk.
#include "gui/status_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/program_place.h"
#include "documents/native_paths.h"
#include "gui/input_chooser.h"
#include "gui/panels.h"
#include "gui/ui_post.h"
#include "gui/window_report.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly::testing {
namespace {

// The completion code is dropped: a failed command gives Tcl's error message as the text, which
// then fails the caller's comparison or std::stoi.
std::string get(std::initializer_list<tcl::obj> words) {
  return tcl::call(gui_interp(), words).text;
}

TEST(StatusWindow, OpensFixedAndCentredWithItsTitle) {
  reset_gui();
  auto window = open_status_window(gui_interp(), "復号化");
  pump();
  const std::string& w = window->path();
  EXPECT_EQ(window_title(w), "復号化");
  window_position at = centred(std::stoi(get({"winfo", "screenwidth", w})),
                               std::stoi(get({"winfo", "screenheight", w})), status_window_size);
  // The literal 300x150 is status_window_size unscaled, so this expects a display factor of 1.
  EXPECT_EQ(get({"wm", "geometry", w}),
            "300x150+" + std::to_string(at.x) + "+" + std::to_string(at.y));
  EXPECT_EQ(get({"wm", "resizable", w}), "0 0");
  EXPECT_FALSE(is_topmost(w));
  // Opening packs nothing; all content arrives through apply or add_run_button.
  EXPECT_TRUE(shown(w).empty());
}

// Plays a whole run on one window: the opening lines, the run button, the switch to the running
// label, the ending with its error line, and the press that closes it. Hidden elements must leave
// no gap and no trace in what is shown.
TEST(StatusWindow, LinesStackAtTheTopButtonsAtTheBottomAndHiddenElementsCloseUp) {
  reset_gui();
  // Watching starts before the window opens, so the count of 0 further down covers the opening as
  // well as the changes.
  watch_topmost_requests();
  auto window = open_status_window(gui_interp(), "暗号化");
  window->apply({panels::tall_blank_line(panels::blank1), panels::encryption_count_line(3)});
  window->add_run_button(panels::button_a, "暗号化実行", [] {});
  window->apply(
      {panels::hide(panels::button_a), panels::hide(panels::txt2), panels::running_label()});
  window->apply(panels::run_end({panels::partial_error_line()}));
  pump();
  const std::string& w = window->path();
  // The list follows packing order, not screen order: 終了 was packed before 一部エラー, though it sits
  // beneath it at the bottom edge.
  EXPECT_EQ(shown(w), (std::vector<std::string>{
                          label_line("\n"),
                          button_line("終了", 20),
                          label_line("一部エラー", 15, "red"),
                      }));
  // The running label is hidden, not destroyed: nothing hidden shows again.
  EXPECT_EQ(get({"winfo", "exists", w + ".txt1"}), "1");
  // winfo manager gives an empty string for a widget that pack has forgotten, and "pack" for one
  // still packed.
  EXPECT_EQ(get({"winfo", "manager", w + ".txt1"}), "");
  // The result line lies below the tall blank line, above the button.
  pump();
  // The lower edge is y plus height: a blank line at y 0 and 40 high ends at 40, so the result
  // line must start at 40 or more.
  int blank_bottom = std::stoi(get({"winfo", "y", w + ".blank1"})) +
                     std::stoi(get({"winfo", "height", w + ".blank1"}));
  tcl::obj slaves = tcl::call_obj(gui_interp(), {"pack", "slaves", w});
  // The error line was packed last, so it is the last slave, whatever name widget_for gave it.
  std::string result = tcl::list_elements(gui_interp(), slaves).back();
  EXPECT_GE(std::stoi(get({"winfo", "y", result})), blank_bottom);
  EXPECT_EQ(topmost_requests(w), 0);
  window->apply(panels::topmost());
  EXPECT_EQ(topmost_requests(w), 1);
  // The exit button's command destroys the toplevel, and the destroy hook then clears alive_.
  press(w, "exit");
  pump();
  EXPECT_EQ(get({"winfo", "exists", w}), "0");
  EXPECT_FALSE(window->alive());
  EXPECT_TRUE(background_errors().empty());
}

// Two workers post at once, each to its own window's mailbox. Order is checked within each window,
// and neither window may receive the other's lines.
TEST(StatusWindow, ChangesPostedByWorkersAppearInOrderAndStopWithTheWindow) {
  reset_gui();
  auto first = open_status_window(gui_interp(), "暗号化");
  auto second = open_status_window(gui_interp(), "暗号化");
  auto post_lines = [](std::shared_ptr<ui_mailbox> box, std::string tag) {
    // The empty element makes widget_for number the labels, so 40 lines in one window never
    // compete for a name.
    for (int i = 0; i < 40; ++i) post_to_ui(*box, {panels::line({}, tag + std::to_string(i))});
  };
  std::thread a(post_lines, first->mailbox(), "a");
  std::thread b(post_lines, second->mailbox(), "b");
  // The UI thread is blocked in these joins, so a post must not wait for it to apply the change,
  // or the test would hang. The lines are expected only after pump.
  a.join();
  b.join();
  pump();
  for (auto [window, tag] : {std::pair{first, "a"}, std::pair{second, "b"}}) {
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) expected.push_back(label_line(tag + std::to_string(i)));
    EXPECT_EQ(shown(window->path()), expected);
  }

  // A worker that posts after its window was closed is ignored quietly.
  auto box = first->mailbox();
  // The destroy hook closes the mailbox, while the copy in box keeps the object itself alive for
  // the late worker. Had either late change reached the dead path, Tk would have reported an
  // error.
  tcl::run(gui_interp(), {"destroy", first->path()});
  std::thread late([box] { post_to_ui(*box, {panels::line({}, "late"), panels::topmost()}); });
  late.join();
  pump();
  EXPECT_TRUE(box->closed());
  EXPECT_EQ(get({"winfo", "exists", first->path()}), "0");
  // Closing the first window must leave the second one's 40 lines alone.
  EXPECT_EQ(shown(second->path()).size(), 40u);
  EXPECT_TRUE(background_errors().empty());
}

// Runs the same ending twice, with only the file's outcome changed, so the extra line can come
// from nothing but program_damaged.
TEST(StatusWindow, ARunInWhichTheProgramItselfFailedAFileSaysSo) {
  // The ending's own display, then the line; a document that is merely
  // unreadable adds none.
  for (const file_outcome outcome : {file_outcome::program_damaged, file_outcome::unreadable}) {
    SCOPED_TRACE(outcome_word(outcome));
    reset_gui();
    auto window = open_status_window(gui_interp(), "復号化");
    // The report asks this callback for the ending's panel; it ignores which ending it is given,
    // so both rounds show the same four elements.
    window_report report(window->mailbox(), [](run_ending) {
      return panels::run_error_panel({}, panels::read_error_text);
    });
    // Capturing by reference holds because the worker is joined before report leaves scope.
    std::thread worker([&] {
      report.file_done("an_報告_2024-03-05_14-07-09.docx", {outcome, {}, {}});
      report.run_ended(run_ending::read_error);
    });
    worker.join();
    pump();
    const std::string& w = window->path();
    std::vector<std::string> expected{label_line("Error", 20, "red", "yellow"), label_line(""),
                                      label_line("ファイル読み込みError", 15),
                                      button_line("終了", 20)};
    if (outcome == file_outcome::program_damaged) {
      // The line is expected last because it is packed after the ending's panel, exit button
      // included.
      expected.push_back(label_line("プログラムが破損しています", 10, "red"));
      // Whole inside the window, above its button.
      const std::string line = get({"lindex", get({"pack", "slaves", w}), "end"});
      // With the line at y 100 and 20 high, the bottom is 120, and the button may start no higher
      // than that; otherwise the two would overlap.
      const int bottom =
          std::stoi(get({"winfo", "y", line})) + std::stoi(get({"winfo", "height", line}));
      EXPECT_LE(bottom, std::stoi(get({"winfo", "y", w + ".exit"})));
    }
    EXPECT_EQ(shown(w), expected);
  }
}

// Feeds the chooser canned answers and checks both the paths returned and the exact options passed
// to Tk, for a dpath.hed that is filled, empty and absent.
TEST(InputChooser, OpensInTheInitialFolderWithTheOneFilter) {
  reset_gui();
  scratch_folder home;
  scratch_folder start;
  // conf/dpath.hed is looked up from the working directory. It names a different folder, so
  // -initialdir shows that the file's content was used.
  working_directory cwd(home.path());
  make_folder(home.file("conf"));
  home.write("conf/dpath.hed", start.path());

  // The space in "a b.csv" shows that the answer is read as a Tcl list and not split at blanks.
  choose({start.path() + "/b.txt", start.path() + "/a b.csv"});
  EXPECT_EQ(choose_input_files(gui_interp(), selection::multiple),
            (std::vector<std::string>{start.path() + "/b.txt", start.path() + "/a b.csv"}));
  const std::string filter = "-filetypes {{入力可能ファイル {.csv .txt .docx}}}";
  EXPECT_EQ(chooser_arguments(),
            "-parent . " + filter + " -initialdir " + start.path() + " -multiple 1");

  // The canned answer still holds two files; a single selection keeps the first and passes no
  // -multiple.
  EXPECT_EQ(choose_input_files(gui_interp(), selection::single),
            (std::vector<std::string>{start.path() + "/b.txt"}));
  EXPECT_EQ(chooser_arguments(), "-parent . " + filter + " -initialdir " + start.path());

  // An emptied dpath.hed (a cancelled folder choice) gives no initial folder.
  home.write("conf/dpath.hed", "");
  choose({});
  EXPECT_TRUE(choose_input_files(gui_interp(), selection::single).empty());
  EXPECT_TRUE(choose_input_files(gui_interp(), selection::multiple).empty());
  // The arguments are those of the latest call, the multiple one, and -initialdir is left out
  // altogether rather than passed empty.
  EXPECT_EQ(chooser_arguments(), "-parent . " + filter + " -multiple 1");

  // No dpath.hed: the copy's own default (the working directory here; an
  // installed Windows copy's Documents folder).
  std::filesystem::remove(native_path(home.file("conf/dpath.hed")));
  choose({});
  // The chosen files do not matter here, only the arguments the call leaves behind.
  choose_input_files(gui_interp(), selection::single);
  // (As a Tcl list element: Windows paths hold backslashes.)
  EXPECT_EQ(chooser_arguments(),
            "-parent . " + filter + " -initialdir " + tcl::list({default_chooser_folder()}).utf8());
}

}  // namespace
}  // namespace tessaly::testing
