#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flows/document_kinds.h"
#include "gui/ui_font.h"
#include "tests/core/code_page_text.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"
#include "tests/gui/widget_boxes.h"

namespace tessaly {
namespace {

using testing::eval;
using testing::gui_interp;

// One widget as Tk describes it afterwards, not as the program passes it: defaults are spelled
// out, so a widget created without an anchor has "center" here.
struct expected_widget {
  const char* path;
  const char* tk_class;
  const char* text;
  const char* font;  // as given to -font: an empty family, the size, the weight
  int size;
  const char* weight;
  const char* foreground;  // "" where Tk's default stays
  const char* background;
  int width, height;  // 0: natural
  const char* anchor;
  // Unscaled figures, compared directly with what `place info` returns, so they match where the
  // display's factor is 1.
  int x, y;
  const char* command;
};

// In creation order, which is also the stacking order, lowest first.
const std::vector<expected_widget> table{
    {".t1", "Label", "※入力可能ファイル", "{} 14", 14, "normal", "white", "gray", 0, 0, "center",
     370, 295, ""},
    {".t2", "Label", "・テキストファイル(.txt)", "{} 14", 14, "normal", "white", "gray", 0, 0,
     "center", 380, 320, ""},
    {".t3", "Label", "・CSVファイル(.csv)", "{} 14", 14, "normal", "white", "gray", 0, 0, "center",
     380, 342, ""},
    {".t4", "Label", "・Word文書ファイル(.docx)", "{} 14", 14, "normal", "white", "gray", 0, 0,
     "center", 380, 364, ""},
    {".s1", "Label", "暗号化", "{} 18", 18, "normal", "", "#e6e6fa", 23, 14, "nw", 30, 100, ""},
    {".s2", "Label", "復号化", "{} 18", 18, "normal", "", "#ffe4b5", 23, 7, "nw", 360, 100, ""},
    {".btn1", "Button", "終了", "{} 20", 20, "normal", "black", "#d7eeff", 4, 1, "center", 600, 400,
     "click_exit"},
    {".btn2", "Button", "エラー内容を確認\n(1つのファイルを選ぶ)", "{} 17", 17, "normal", "black",
     "#ffff99", 20, 3, "center", 60, 240, "click_e1"},
    {".btn3", "Button", "ファイルを選ぶ", "{} 17", 17, "normal", "black", "#ffff99", 20, 3,
     "center", 60, 140, "click_e2"},
    {".btn4", "Button", "キーボードから入力", "{} 17", 17, "normal", "black", "#98fb98", 20, 3,
     "center", 60, 340, "click_e3"},
    {".btn5", "Button", "ファイルを選ぶ", "{} 17", 17, "normal", "black", "#ffeeff", 20, 3,
     "center", 390, 160, "click_d2"},
    {".btn6", "Button", "操作方法", "{} 22", 22, "normal", "black", "#ead9ef", 8, 1, "center", 30,
     20, "click_manual"},
    {".btn7", "Button", "元データファイルの作成", "{} 12 bold", 12, "bold", "black", "#ead9ef", 19,
     2, "center", 194, 20, "click_texte"},
    {".btn8", "Button", "初期表示フォルダーの変更", "{} 13 bold", 13, "bold", "black", "#ead9ef",
     23, 2, "center", 420, 20, "click_dirpath"},
};

std::string get(const std::string& path, const std::string& option) {
  return tcl::call(gui_interp(), {path, "cget", option}).text;
}
// std::stoi throws on text that does not begin with a number, so an empty answer from Tk fails the
// test instead of passing as 0.
int number(const std::string& s) { return std::stoi(s); }

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::reset_gui();
    // The tests press no flow button, so the key is merely passed along. The lambda holds this
    // fixture, so click_exit must not run after the test has ended.
    build_main_window(gui_interp(), *make_key_parameters("20240101123456"), [this] { ++ends; });
  }
  // An error in a callback run by the event loop reaches no caller; this check is what makes it
  // fail the test.
  void TearDown() override { EXPECT_TRUE(testing::background_errors().empty()); }

  // A fake of a modal dialog: records its words and answers `answer`.
  void fake_dialog(const std::string& name, const std::string& answer) {
    // The braces keep an answer with spaces, such as a folder path, one literal word; braces
    // inside an answer would have to balance. Setting the fake up again also empties the record.
    eval("set ::dialog_calls {}; set ::dialog_answer {" + answer + "}");
    // `args` gathers the words of one call into a list, and lappend adds that list as a single
    // element, so the record's length is the number of calls.
    eval("proc ::" + name + " args { lappend ::dialog_calls $args; return $::dialog_answer }");
  }
  std::vector<std::string> dialog_calls() {
    return tcl::list_elements(gui_interp(), tcl::obj(eval("set ::dialog_calls")));
  }

  int ends = 0;
};

TEST_F(MainWindow, WidgetsMatchTheTable) {
  std::vector<std::string> children;
  for (const expected_widget& w : table) {
    SCOPED_TRACE(w.path);
    children.push_back(w.path);
    EXPECT_EQ(tcl::call(gui_interp(), {"winfo", "class", w.path}).text, w.tk_class);
    EXPECT_EQ(get(w.path, "-text"), w.text);
    // The family word is empty where the toolkit maps the empty family
    // (X11) and names the resolved family elsewhere.
    const std::string font = get(w.path, "-font");
    // Blanks the first word, the family, and keeps the rest: "IPAGothic 12 bold" and "{} 12 bold"
    // both become "{} 12 bold".
    EXPECT_EQ(tcl::call(gui_interp(), {"lreplace", font, "0", "0", ""}).text, w.font);
    // Windows' font mapper may give some sizes a pixel more, which Tk then
    // reports as a point more.
    EXPECT_NEAR(number(tcl::call(gui_interp(), {"font", "actual", font, "-size"}).text), w.size,
                text_units_give_design_sizes() ? 0 : 1);
    EXPECT_EQ(tcl::call(gui_interp(), {"font", "actual", font, "-weight"}).text, w.weight);
    // The empty family resolves to the Japanese font that the setup installs.
    EXPECT_EQ(tcl::call(gui_interp(), {"font", "actual", font, "-family"}).text, "IPAGothic");
    if (*w.foreground) {
      EXPECT_EQ(get(w.path, "-foreground"), w.foreground);
    } else {  // not set: the class default stays
      // `configure` with one option returns name, database name, class, default and current value;
      // index 3 is the default.
      EXPECT_EQ(get(w.path, "-foreground"),
                eval(std::string("lindex [") + w.path + " configure -foreground] 3"));
    }
    EXPECT_EQ(get(w.path, "-background"), w.background);
    EXPECT_EQ(number(get(w.path, "-width")), w.width);
    EXPECT_EQ(number(get(w.path, "-height")), w.height);
    EXPECT_EQ(get(w.path, "-anchor"), w.anchor);
    const std::string place = std::string("[place info ") + w.path + "]";
    EXPECT_EQ(eval("dict get " + place + " -in"), ".");
    EXPECT_EQ(eval("dict get " + place + " -x"), std::to_string(w.x));
    EXPECT_EQ(eval("dict get " + place + " -y"), std::to_string(w.y));
    // This is the placer's anchor, not the text anchor checked above: x and y are the widget's top
    // left corner.
    EXPECT_EQ(eval("dict get " + place + " -anchor"), "nw");
    // Sized by their text, except where text units do not give the design's
    // pixels: there the design's pixel size holds.
    const bool by_text = w.width == 0 || text_units_give_design_sizes();
    // `place info` gives an empty -width where none was set. So .t1 (width 0) expects it empty on
    // any platform, .btn1 (width 4) only where text units give the design's pixels.
    EXPECT_EQ(eval("dict get " + place + " -width") == "", by_text);
    EXPECT_EQ(eval("dict get " + place + " -height") == "", by_text);
    if (*w.command) {
      EXPECT_EQ(get(w.path, "-command"), w.command);
    }
  }
  // `winfo children` lists in stacking order, lowest first, so this catches an extra or missing
  // widget as well as a changed order.
  EXPECT_EQ(
      tcl::list_elements(gui_interp(), tcl::call_obj(gui_interp(), {"winfo", "children", "."})),
      children);
  EXPECT_EQ(tcl::call(gui_interp(), {"wm", "protocol", ".", "WM_DELETE_WINDOW"}).text,
            "click_exit");
}

// The list of input files under "※入力可能ファイル" is laid out by hand;
// a document kind missing from it is one the user is never told of.
TEST_F(MainWindow, ListsEveryDocumentKind) {
  std::string listed;
  for (const std::string& child :
       tcl::list_elements(gui_interp(), tcl::call_obj(gui_interp(), {"winfo", "children", "."}))) {
    if (tcl::call(gui_interp(), {"winfo", "class", child}).text == "Label") {
      listed += get(child, "-text") + "\n";
    }
  }
  for (const document_kind& kind : document_kinds()) {
    // The brackets and the line feed pin the whole suffix: "(.doc)" would not be found in a label
    // ending in "(.docx)".
    EXPECT_NE(listed.find(std::string("(") + kind.suffix + ")\n"), std::string::npos)
        << kind.suffix;
  }
}

// Where each widget lies at 96 dpi with the program's fonts.
using testing::box;
using testing::placed_box;

TEST_F(MainWindow, LayoutFitsAtNinetySixDpi) {
  // `1i` is one inch. The test stops here on other displays because the pixel figures below hold
  // at this density alone.
  ASSERT_EQ(tcl::call(gui_interp(), {"winfo", "pixels", ".", "1i"}).text, "96")
      << "run the GUI tests on a display of 96 dpi";
  for (const expected_widget& w : table) {
    SCOPED_TRACE(w.path);
    box b = placed_box(w.path);
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.top, 0);
    // Of the widgets with a designed size, .btn1 reaches furthest right, 600 + 80 = 680, and .s1
    // furthest down, 100 + 354 = 454.
    EXPECT_LE(b.right, 700);
    EXPECT_LE(b.bottom, 500);
  }
  const box encryption = placed_box(".s1"), decryption = placed_box(".s2");
  EXPECT_EQ(encryption.right - encryption.left, 280);
  EXPECT_EQ(encryption.bottom - encryption.top, 354);
  EXPECT_EQ(decryption.bottom - decryption.top, 179);
  // 295 is the y of .t1, the note's first line. The panel is created later and would lie above it;
  // it ends at 100 + 179 = 279.
  EXPECT_LE(decryption.bottom, 295) << "the decryption panel covers the note";
  EXPECT_LE(encryption.right, 360) << "the encryption panel runs into the decryption panel";
  struct inside {
    const char* button;
    box panel;
  };
  // The right edge is the tightest: .btn2 to .btn4 end at 60 + 248 = 308 in a panel ending at 310,
  // .btn5 at 638 in one ending at 640.
  for (const inside& c : {inside{".btn2", encryption}, inside{".btn3", encryption},
                          inside{".btn4", encryption}, inside{".btn5", decryption}}) {
    SCOPED_TRACE(c.button);
    const box b = placed_box(c.button);
    EXPECT_GE(b.left, c.panel.left);
    EXPECT_GE(b.top, c.panel.top);
    EXPECT_LE(b.right, c.panel.right);
    EXPECT_LE(b.bottom, c.panel.bottom);
  }
}

TEST_F(MainWindow, ExitAsksAndOnlyYesEnds) {
  fake_dialog("tk_messageBox", "no");
  const std::string before = eval("lmap w [winfo children .] {list $w [$w cget -text]}");
  // The button and the close request run the same handler.
  for (const char* trigger : {".btn1 invoke", "eval [wm protocol . WM_DELETE_WINDOW]"}) {
    SCOPED_TRACE(trigger);
    // The second trigger fetches the script registered for the close request and runs it, so no
    // window manager is needed.
    eval(trigger);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(eval("lmap w [winfo children .] {list $w [$w cget -text]}"), before);
  }
  const std::vector<std::string> calls = dialog_calls();
  ASSERT_EQ(calls.size(), 2u);
  // The words come back as a Tcl list; the message has no spaces, so it stands without braces.
  EXPECT_EQ(calls[0],
            "-icon question -type yesno -default yes -title 確認 -message "
            "システムを終了してもよろしいですか？ -parent .");
  EXPECT_EQ(calls[1], calls[0]);

  // Changes the answer alone; `ends` is still 0 after two refusals, so one "yes" must bring it to
  // exactly 1.
  eval("set ::dialog_answer yes");
  eval(".btn1 invoke");
  EXPECT_EQ(ends, 1);
}

// Tab walks the buttons in reading order, 操作方法 first, and Shift+Tab
// back; the widgets keep their places and stacking (WidgetsMatchTheTable).
TEST_F(MainWindow, TabFollowsTheReadingOrder) {
  testing::show_root_window();
  eval("focus -force .");
  // The focus arrives through the X server: each key waits for it to move.
  auto walk = [](const char* key, int presses) {
    std::vector<std::string> order;
    for (int i = 0; i < presses; ++i) {
      const std::string from = eval("focus");
      eval(std::string("event generate [focus] ") + key);
      testing::pump_until([&] { return eval("focus") != from; });
      order.push_back(eval("focus"));
    }
    return order;
  };
  EXPECT_TRUE(testing::pump_until([] { return eval("focus") == "."; }));
  EXPECT_EQ(walk("<Tab>", 9), (std::vector<std::string>{".btn6", ".btn7", ".btn8", ".btn3", ".btn2",
                                                        ".btn4", ".btn5", ".btn1", ".btn6"}));
  EXPECT_EQ(walk("<Shift-Tab>", 2), (std::vector<std::string>{".btn1", ".btn5"}));
}

TEST_F(MainWindow, FolderButtonWritesTheChoice) {
  testing::temp_folder folder;
  // Makes conf/dpath.hed resolve inside the temporary folder. Declared after `folder`, it is
  // destroyed before it.
  testing::working_directory in(folder.path());
  ASSERT_TRUE(testing::make_folder("conf"));
  const std::string dpath = folder.file("conf/dpath.hed");
  struct case_ {
    const char* answer;
    const char* content;
  };
  // Each press replaces the whole content; a cancel leaves 0 bytes.
  for (const case_& c : {case_{"/home/利用者/データ フォルダ", "/home/利用者/データ フォルダ"},
                         case_{"/tmp", "/tmp"}, case_{"", ""}}) {
    SCOPED_TRACE(c.answer);
    fake_dialog("tk_chooseDirectory", c.answer);
    eval(".btn8 invoke");
    EXPECT_EQ(dialog_calls(), std::vector<std::string>{"-parent ."});
    // The order of the cases matters: "/tmp" follows a longer path, so leftover bytes would show,
    // and the cancel follows "/tmp", so a skipped write would show.
    EXPECT_EQ(testing::read_file(dpath), testing::written_text(c.content));
  }
}

TEST_F(MainWindow, FolderButtonWithoutConfStaysSilent) {
  testing::temp_folder folder;
  testing::working_directory in(folder.path());
  fake_dialog("tk_chooseDirectory", "/tmp");
  eval(".btn8 invoke");
  // The one recorded call proves that the press reached the chooser, so the absent file below
  // comes from the write having no conf folder.
  EXPECT_EQ(dialog_calls().size(), 1u);
  EXPECT_FALSE(testing::file_exists(folder.file("conf/dpath.hed")));
}

}  // namespace
}  // namespace tessaly
