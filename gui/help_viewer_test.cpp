/*
 * Opens help viewers on files written to a scratch folder and reads the result back from Tk:
 * layout, text, stacking, and what happens when the file is missing, unreadable or not UTF-8. The
 * fixture makes that folder the working directory, because the viewers' paths are relative to it.
 * Viewers are opened directly, or through the main window's buttons where several must stand side
 * by side.
 */
#include "gui/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/main_window.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly {
namespace {

using testing::eval;

class HelpViewer : public ::testing::Test {
 protected:
  // Each test starts with an empty conf folder, so a help file exists only if the test writes it.
  void SetUp() override {
    testing::reset_gui();
    ASSERT_TRUE(testing::make_folder(folder.file("conf")));
  }
  // An error raised inside a Tk callback reaches no caller, so it is looked for here after each
  // test.
  void TearDown() override { EXPECT_TRUE(testing::background_errors().empty()); }

  std::string toplevels() { return eval("lsearch -all -inline [winfo children .] .help*"); }

  testing::temp_folder folder;
  // Declared after the folder because it is built from the folder's path; it is also destroyed
  // first, while the folder still exists.
  testing::working_directory in{folder.path()};
};

TEST_F(HelpViewer, ShowsTheFileReadOnlyInAScrolledText) {
  struct case_ {
    help_viewer viewer;
    const char* geometry;
    const char* title;
  };
  for (const case_& c :
       {case_{manual_viewer(), "700x600+10+10", "操作方法"},
        case_{text_editor_viewer(), "800x600+10+10", "テキストエディタ使用上の注意"}}) {
    SCOPED_TRACE(c.title);
    testing::reset_gui();
    testing::write_file(c.viewer.path,
                        "\xEF\xBB\xBF第一行\r\n" + std::string(300, 'x') + "\r\n最後\r\n");
    std::optional<std::string> window = open_help_viewer(testing::gui_interp(), c.viewer);
    ASSERT_TRUE(window);
    const std::string& w = *window;
    testing::pump();
    EXPECT_EQ(eval("winfo toplevel " + w), w);
    EXPECT_EQ(eval("wm title " + w), c.title);
    EXPECT_EQ(eval("wm geometry " + w), c.geometry);
    EXPECT_EQ(eval("wm resizable " + w), "1 1");
    EXPECT_EQ(eval("wm attributes " + w + " -topmost"), "0");
    // One frame packed with no options, holding the scroll bar at the right
    // and the text area, which fills the rest of the window.
    EXPECT_EQ(eval("pack slaves " + w), w + ".st");
    EXPECT_EQ(
        eval("pack info " + w + ".st"),
        "-in " + w +
            " -anchor center -expand 0 -fill none -ipadx 0 -ipady 0 -padx 0 -pady 0 -side top");
    // The order matters: the packer serves the bar first. The text area asks for far more than the
    // window has, and would leave the bar no room if it came before it.
    EXPECT_EQ(eval("pack slaves " + w + ".st"), w + ".st.vbar " + w + ".st.text");
    EXPECT_EQ(eval("dict get [pack info " + w + ".st.vbar] -side"), "right");
    const std::string t = w + ".st.text";
    EXPECT_EQ(eval(t + " cget -width") + "x" + eval(t + " cget -height"), "800x600");
    EXPECT_EQ(eval(t + " cget -wrap"), "char");
    EXPECT_EQ(eval(t + " cget -state"), "disabled");
    EXPECT_EQ(eval("winfo width " + w + ".st") + "x" + eval("winfo height " + w + ".st"),
              eval("winfo width " + w) + "x" + eval("winfo height " + w));
    // The mark stays as U+FEFF; each CR LF gives one line.
    const std::string shown = "\xEF\xBB\xBF第一行\n" + std::string(300, 'x') + "\n最後\n";
    // A text widget keeps a newline of its own at the end; "end-1c" leaves it out of the
    // comparison.
    EXPECT_EQ(eval(t + " get 1.0 end-1c"), shown);
    EXPECT_GT(std::stoi(eval(t + " count -displaylines 2.0 3.0")), 1) << "long lines wrap";
    // A disabled text widget ignores insert and delete without an error, so only the unchanged
    // text shows that they had no effect.
    eval(t + " insert 1.0 changed");
    eval(t + " delete 1.0 end");
    EXPECT_EQ(eval(t + " get 1.0 end-1c"), shown) << "the text is read-only";
  }
}

TEST_F(HelpViewer, EveryPressOfTheButtonsOpensAnotherWindowAbove) {
  testing::write_file("conf/sreadme.txt", "操作方法の説明\n");
  testing::write_file("conf/stexteditor.txt", "テキストエディタの注意\n");
  build_main_window(testing::gui_interp(), key_parameters{}, [] {});
  eval(".btn6 invoke");
  eval(".btn6 invoke");
  eval(".btn7 invoke");
  const std::vector<std::string> windows =
      tcl::list_elements(testing::gui_interp(), tcl::obj(toplevels()));
  ASSERT_EQ(windows.size(), 3u);
  // The sorted, duplicate-free list equals "1" only when all the viewers are mapped; 1 0 1 would
  // give "0 1". The stacking order below can be asked only of mapped windows.
  ASSERT_TRUE(testing::pump_until([&] {
    return eval("lsort -unique [lmap w {" + toplevels() + "} {winfo ismapped $w}]") == "1";
  }));
  EXPECT_EQ(eval("wm title " + windows[0]) + "|" + eval("wm title " + windows[1]) + "|" +
                eval("wm title " + windows[2]),
            "操作方法|操作方法|テキストエディタ使用上の注意");
  EXPECT_EQ(eval("wm geometry " + windows[0]), eval("wm geometry " + windows[1]));
  EXPECT_EQ(eval("wm stackorder " + windows[0] + " isbelow " + windows[1]), "1")
      << eval("wm stackorder .");
  EXPECT_EQ(eval(windows[2] + ".st.text get 1.0 end-1c"), "テキストエディタの注意\n");
}

TEST_F(HelpViewer, MissingOrUnreadableFileOpensNothing) {
  // The two files fail in different ways: the manual was never written, and the notes' path is a
  // folder.
  ASSERT_TRUE(testing::make_folder("conf/stexteditor.txt"));  // a folder opens but does not read
  const std::string before = toplevels();
  EXPECT_FALSE(open_help_viewer(testing::gui_interp(), manual_viewer()));
  EXPECT_FALSE(open_help_viewer(testing::gui_interp(), text_editor_viewer()));
  testing::pump();
  EXPECT_EQ(toplevels(), before);
}

TEST_F(HelpViewer, InvalidUtf8OpensAnEmptyViewer) {
  testing::write_file("conf/sreadme.txt", "\x91\x80\x8D\xEC\x95\xFB\x96\x40");  // Shift_JIS
  std::optional<std::string> window = open_help_viewer(testing::gui_interp(), manual_viewer());
  // Unlike a file that cannot be read, one that cannot be decoded still opens its window, with no
  // text in it. The first byte, 0x91, cannot begin a UTF-8 character.
  ASSERT_TRUE(window);
  EXPECT_EQ(eval(*window + ".st.text get 1.0 end-1c"), "");
}

}  // namespace
}  // namespace tessaly
