// Tk's own dialogs as X11 shows them, opened for real: their labels,
// buttons and messages in Japanese, the exit question in one line, and
// Enter on their buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialog_texts.h"
#include "gui/input_chooser.h"
#include "gui/main_window.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly {
namespace {

using testing::eval;
using testing::gui_interp;

// Test helpers in Tcl: `when_shown W SCRIPT` runs SCRIPT from the event
// loop once the dialog W is mapped (the dialog's call waits in its own loop
// meanwhile); should W still be there 10 seconds on (a script failed), it
// goes, and its call returns, so that the test fails rather than waits for
// ever. `enter_on B` presses Enter on B once it has the focus, which comes
// through the X server. `texts_in W` lists the -text of W and every widget in it.
void define_dialog_helpers() {
  eval(R"tcl(proc ::when_shown {w script {polls 0}} {
            if {[incr polls] > 500} {
              destroy $w
              set ::tk::Priv(selectFilePath) ""
              return
            }
            if {$script ne "" && [winfo exists $w] && [winfo ismapped $w]} {
              after idle [list after 0 $script]
              set script ""
            } elseif {$script eq "" && ![winfo exists $w]} {
              return
            }
            after 20 [list ::when_shown $w $script $polls]
          })tcl");
  eval(R"tcl(proc ::enter_on {b {polls 0}} {
            if {$polls == 0} { focus -force $b }
            if {[focus] eq $b || $polls > 200} {
              event generate $b <Return>
            } else {
              after 10 [list ::enter_on $b [incr polls]]
            }
          })tcl");
  eval(R"tcl(proc ::texts_in {w} {
            set texts {}
            if {![catch {$w cget -text} t] && $t ne ""} { lappend texts $t }
            foreach c [winfo children $w] { lappend texts {*}[::texts_in $c] }
            return $texts
          })tcl");
}

class TkDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::reset_gui();
    define_dialog_helpers();
  }
  void TearDown() override {
    eval("after cancel [after info]");
    EXPECT_TRUE(testing::background_errors().empty());
  }
  std::vector<std::string> seen() {
    return tcl::list_elements(gui_interp(), tcl::obj(eval("set ::seen")));
  }
};

// Every text that Tk's message box, file chooser and folder chooser look up
// in the installed Tk has a Japanese entry: read from Tk's own scripts, so
// that a text this Tk uses and the catalogue lacks shows here.
TEST_F(TkDialogs, EveryTextTheDialogsLookUpHasAJapaneseEntry) {
  const std::vector<std::string> looked_up = tcl::list_elements(gui_interp(), tcl::obj(eval(R"tcl(
      set found {}
      foreach name {msgbox.tcl tkfbox.tcl choosedir.tcl} {
        set f [open [file join $::tk_library $name]]
        set source [read $f]
        close $f
        foreach {- literal} [regexp -all -inline {\[mc[\s\\]+"((?:[^"\\]|\\.)*)"} $source] {
          lappend found [subst -nocommands -novariables $literal]
        }
        # The message box's buttons go through [mc $lab] from lists.
        foreach {- labels} [regexp -all -inline {set labels (?:\[list |\{)([^\]\}]*)} $source] {
          lappend found {*}$labels
        }
      }
      lsort -unique $found)tcl")));
  ASSERT_GE(looked_up.size(), 15u) << "Tk's dialog scripts were not read";
  for (const std::string& text : looked_up) {
    SCOPED_TRACE(text);
    EXPECT_EQ(tcl::call(gui_interp(),
                        {"namespace", "eval", "::tk", tcl::list({"::msgcat::mcexists", text})})
                  .text,
              "1");
  }
  // Whatever the locale the program started in.
  EXPECT_EQ(tcl::call(gui_interp(), {"::msgcat::mclocale"}).text, "ja");
}

TEST_F(TkDialogs, ExitQuestionIsJapaneseInOneLineAndTakesEnter) {
  int ends = 0;
  build_main_window(gui_interp(), testing::test_key, [&ends] { ++ends; });
  testing::show_root_window();
  // The question's texts; then Enter on the focused いいえ answers no.
  eval(R"tcl(::when_shown .__tk__messagebox {
            set w .__tk__messagebox
            set f [$w.msg cget -font]
            set ::seen [list [wm title $w] [$w.yes cget -text] [$w.no cget -text] \
                [$w.msg cget -text] \
                [expr {[font measure $f [$w.msg cget -text]] <= [winfo pixels $w [$w.msg cget -wraplength]]}] \
                [expr {[winfo reqheight $w.msg] < 2 * [font metrics $f -linespace]}]]
            ::enter_on $w.no
          })tcl");
  eval(".btn1 invoke");
  EXPECT_EQ(seen(), (std::vector<std::string>{"確認", "はい(Y)", "いいえ(N)",
                                              "システムを終了してもよろしいですか？", "1", "1"}));
  EXPECT_EQ(ends, 0) << "Enter on いいえ ended the program";

  // Enter on はい, the button focused at first, ends it, once.
  eval(R"tcl(::when_shown .__tk__messagebox {
            set ::seen [focus -lastfor .__tk__messagebox]
            ::enter_on $::seen
          })tcl");
  eval(".btn1 invoke");
  EXPECT_EQ(eval("set ::seen"), ".__tk__messagebox.yes");
  EXPECT_EQ(ends, 1);
}

TEST_F(TkDialogs, FileChooserAndItsErrorMessageAreJapanese) {
  testing::scratch_folder folder;
  testing::working_directory in(folder.path());
  folder.write("一.txt", "one");
  testing::show_root_window();
  eval("set ::missing " + tcl::list({folder.file("ない.txt")}).utf8());
  // The chooser's texts; then a name that is no file, whose warning is
  // read; then キャンセル.
  eval(R"tcl(::when_shown .__tk_filedialog {
            set w .__tk_filedialog
            set ::seen [list [wm title $w] [lsort [::texts_in $w]]]
            $w.contents.f2.ent delete 0 end
            $w.contents.f2.ent insert 0 $::missing
            ::when_shown $w.__tk__messagebox {
              set m .__tk_filedialog.__tk__messagebox
              lappend ::seen [$m.msg cget -text] [$m.ok cget -text]
              $m.ok invoke
              after 50 {.__tk_filedialog.contents.f2.cancel invoke}
            }
            $w.contents.f2.ok invoke
          })tcl");
  EXPECT_TRUE(choose_input_files(gui_interp(), selection::multiple).empty());
  const std::vector<std::string> s = seen();
  ASSERT_EQ(s.size(), 4u) << eval("set ::seen");
  EXPECT_EQ(s[0], "開く");
  for (const char* label :
       {"フォルダー(D):", "ファイル名(N):", "ファイルの種類(T):", "開く(O)", "キャンセル"}) {
    EXPECT_NE(s[1].find(label), std::string::npos) << label << " missing in " << s[1];
  }
  for (const char* english : {"Open", "Directory", "File", "Cancel", "type"}) {
    EXPECT_EQ(s[1].find(english), std::string::npos) << english << " in " << s[1];
  }
  EXPECT_EQ(s[2], "ファイル「" + folder.file("ない.txt") + "」は存在しません。");
  EXPECT_EQ(s[3], "OK");
}

TEST_F(TkDialogs, FolderChooserIsJapanese) {
  testing::show_root_window();
  eval(R"tcl(::when_shown .__tk_choosedir {
            set w .__tk_choosedir
            set ::seen [list [wm title $w] [lsort [::texts_in $w]]]
            $w.contents.f2.cancel invoke
          })tcl");
  EXPECT_EQ(eval("tk_chooseDirectory -parent . -initialdir /"), "");
  const std::vector<std::string> s = seen();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], "フォルダーの選択");
  for (const char* label : {"フォルダー(D):", "選択(S):", "OK", "キャンセル"}) {
    EXPECT_NE(s[1].find(label), std::string::npos) << label << " missing in " << s[1];
  }
  for (const char* english : {"Directory", "Selection", "Cancel"}) {
    EXPECT_EQ(s[1].find(english), std::string::npos) << english << " in " << s[1];
  }
}

}  // namespace
}  // namespace tessaly
