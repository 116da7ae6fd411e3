#include "gui/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/core/platform_files.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"
#include "tests/gui/running_program.h"

namespace tessaly {
namespace {

using testing::eval;
using testing::RunningProgram;

// The protected key of the published vectors (its key id 5290165f).
constexpr const char* vectors_protected_key_line =
    "TPK1-000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f-5290165f\n";

// The line goes to standard error and, since the suite has a display, into
// a message box titled "Tessaly": a program started from the desktop has no
// terminal. The program ends once the box is closed.
TEST(StartUp, FailuresEndWithOneLineAndStatusOne) {
  if (!testing::message_boxes_can_be_answered()) {
    GTEST_SKIP() << "the program's message boxes cannot be reached on this display";
  }
  const std::string valid_icon = testing::read_file(TESSALY_SOURCE_DIR "/conf/favicon.ico");
  struct case_ {
    const char* name;
    std::function<void(const testing::temp_folder&)> prepare;
    const char* named_file;  // the line names this file
    const char* key_file;    // content of conf/tt.hed afterwards
  };
  std::vector<case_> cases{
      {"no conf folder", [](const testing::temp_folder&) {}, "conf", "<missing>"},
      {"no icon", [](const testing::temp_folder& f) { testing::make_folder(f.file("conf")); },
       "conf/favicon.ico", "<missing>"},
      {"icon is a folder",
       [](const testing::temp_folder& f) {
         testing::make_folder(f.file("conf"));
         testing::make_folder(f.file("conf/favicon.ico"));
       },
       "conf/favicon.ico", "<missing>"},
      {"icon is no icon file",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f.file("conf/favicon.ico"), "GIF89a not an icon");
       },
       "conf/favicon.ico", "<missing>"},
      {"icon holds no usable image",
       [&](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         // The directory and the entries stay, every image is cut off.
         testing::write_file(f.file("conf/favicon.ico"), valid_icon.substr(0, 6 + 4 * 16));
       },
       "conf/favicon.ico", "<missing>"},
      {"key file cannot be read",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::make_folder(f.file("conf/tt.hed"));
       },
       "tt.hed", "<folder>"},
      {"key file cannot be decoded",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f.file("conf/tt.hed"), "\xFF\xFF\xFF");
       },
       "tt.hed", "\xFF\xFF\xFF"},
      // Key files that read but give no key parameters.
      {"key file is empty",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f.file("conf/tt.hed"), "");
       },
       "tt.hed", ""},
      {"key file holds letters",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f.file("conf/tt.hed"), "2024030514xyab");
       },
       "tt.hed", "2024030514xyab"},
      // A protected key file that is present but unusable stops the start
      // before the key file is made: never the digit cipher instead.
      {"protected key file is a folder",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::make_folder(f.file("conf/pk.hed"));
       },
       "pk.hed", "<missing>"},
      {"protected key file holds a digit key",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f.file("conf/pk.hed"), "20240305140709");
       },
       "pk.hed", "<missing>"},
      {"protected key file's id does not fit",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         std::string line(vectors_protected_key_line);
         line[5] = '1';
         testing::write_file(f.file("conf/pk.hed"), line);
       },
       "pk.hed", "<missing>"},
  };
  // Where symbolic links can be made (not on Windows without rights): a
  // link into a folder that does not exist, so no file can be made there.
  testing::temp_folder probe;
  if (testing::make_symlink("target", probe.file("link"))) {
    cases.push_back({"key file is a link into no folder",
                     [](const testing::temp_folder& f) {
                       testing::install_supplied_conf(f.path());
                       ASSERT_TRUE(
                           testing::make_symlink("no-such-folder/tt.hed", f.file("conf/tt.hed")));
                     },
                     "tt.hed", "<missing>"});
  }
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    testing::temp_folder folder;
    c.prepare(folder);
    testing::program running(folder.path());
    const std::optional<testing::message_box> box =
        testing::answer_message_box(running, std::chrono::seconds(20));
    const testing::program_end end = running.wait(std::chrono::seconds(10));
    ASSERT_TRUE(box) << "no message box: " << end.stderr_text;
    ASSERT_TRUE(end.exited) << "the program did not end: " << end.stderr_text;
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(std::count(end.stderr_text.begin(), end.stderr_text.end(), '\n'), 1)
        << end.stderr_text;
    EXPECT_EQ(end.stderr_text.rfind("tessaly: ", 0), 0u) << end.stderr_text;
    EXPECT_NE(end.stderr_text.find(c.named_file), std::string::npos) << end.stderr_text;
    EXPECT_EQ(box->title, "Tessaly");
    // The box shows the line without the program's name, which its title is.
    std::string why = end.stderr_text.substr(9);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    EXPECT_NE(box->text.find(why), std::string::npos) << box->text;
    EXPECT_EQ(testing::read_file(folder.file("conf/tt.hed")), c.key_file);
  }
  // A wrong argument, before anything else: the line and the usage.
  testing::temp_folder folder;
  testing::program running(folder.path(), {"--frobnicate"});
  const std::optional<testing::message_box> box =
      testing::answer_message_box(running, std::chrono::seconds(20));
  const testing::program_end end = running.wait(std::chrono::seconds(10));
  ASSERT_TRUE(box) << "no message box: " << end.stderr_text;
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(box->title, "Tessaly");
  EXPECT_NE(box->text.find("--frobnicate"), std::string::npos) << box->text;
  EXPECT_NE(box->text.find("--encrypt"), std::string::npos) << box->text;
}

TEST_F(RunningProgram, TitleTellsProtectedMode) {
  if (!send_works()) GTEST_SKIP() << "Tk's send does not work on this display";
  testing::temp_folder folder;
  testing::install_supplied_conf(folder.path());
  testing::write_file(folder.file("conf/pk.hed"), vectors_protected_key_line);
  testing::program program(folder.path());
  const std::string app = wait_until_shown();
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(ask(app, "wm title ."), "Tessaly（保護モード）");
  // The key's bytes reach no Tcl variable.
  EXPECT_EQ(ask(app,
                "set found {}; foreach v [info globals] {if {[array exists ::$v]} continue; "
                "if {[string match *000102030405* [set ::$v]]} {lappend found $v}}; set found"),
            "");
  // The protected key is only read, and the key file is made as ever.
  EXPECT_EQ(testing::read_file(folder.file("conf/pk.hed")), vectors_protected_key_line);
  EXPECT_EQ(testing::read_file(folder.file("conf/tt.hed")).size(), 14u);
}

TEST_F(RunningProgram, StartsAndEndsOnlyWhenTheUserSaysYes) {
  if (!send_works()) GTEST_SKIP() << "Tk's send does not work on this display";
  testing::temp_folder folder;
  testing::install_supplied_conf(folder.path());
  testing::program program(folder.path());
  const std::string app = wait_until_shown();
  ASSERT_FALSE(app.empty());

  // The first start made the key file: 14 digits, no line break.
  const std::string key = testing::read_file(folder.file("conf/tt.hed"));
  EXPECT_EQ(key.size(), 14u);
  EXPECT_EQ(std::count_if(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }), 14);

  const int screen_width = std::stoi(ask(app, "winfo screenwidth ."));
  const int screen_height = std::stoi(ask(app, "winfo screenheight ."));
  // The harness took the same display's scale factor as the program.
  const window_size size = scaled(main_window_size);
  // The expected text is worked out from the real screen's size and the display's scale, so the
  // check does not depend on one particular screen.
  EXPECT_EQ(ask(app, "wm geometry ."),
            geometry_text(size, centred(screen_width, screen_height, size)));
  EXPECT_EQ(ask(app, "wm title ."), "Tessaly");
  EXPECT_EQ(ask(app, ". cget -background"), "gray");
  EXPECT_EQ(ask(app, "wm resizable ."), "0 0");
  EXPECT_EQ(ask(app, "llength [winfo children .]"), "14");
  // The default icon's photos, beside Tk's own icons; they are made once
  // the window has shown.
  const std::string icon_widths =
      "lsort -integer [lmap i [lsearch -all -inline -not [image names] ::tk::*] {image width $i}]";
  // Tk's own images are filtered out by their ::tk:: prefix, and the widths are sorted so that the
  // order of creation does not matter. The comparison also fails if there is a fifth image or a
  // double one.
  EXPECT_TRUE(testing::pump_until([&] { return ask(app, icon_widths) == "16 32 48 256"; }))
      << ask(app, icon_widths);

  // A help viewer is open when the user ends the program; it goes too.
  post(app, ".btn6 invoke");
  ASSERT_TRUE(testing::pump_until([&] { return ask(app, "winfo exists .help1") == "1"; }));
  EXPECT_EQ(ask(app, "wm title .help1"), "操作方法");
  EXPECT_NE(ask(app, ".help1.st.text get 1.0 1.end"), "");

  // The close request asks; "no" leaves everything as it was.
  const std::string dialog = ".__tk__messagebox";
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    // This evaluates the script that a click on the window's close button would run. A message box
    // keeps its caller waiting for an answer, so the test polls for the dialog rather than for the
    // script's end.
    post(app, "eval [wm protocol . WM_DELETE_WINDOW]");
    ASSERT_TRUE(testing::pump_until([&] { return ask(app, "winfo ismapped " + dialog) == "1"; }));
    EXPECT_EQ(ask(app, "wm title " + dialog), "確認");
    EXPECT_EQ(ask(app, dialog + ".msg cget -text"), "システムを終了してもよろしいですか？");
    EXPECT_EQ(ask(app, dialog + ".bitmap cget -image"), "::tk::icons::question");
    EXPECT_EQ(ask(app, dialog + ".yes cget -default"), "active");
    EXPECT_EQ(ask(app, "wm transient " + dialog), ".");
    EXPECT_EQ(ask(app, "grab current"), dialog) << "the main window takes no input meanwhile";
    post(app, dialog + "." + answer + " invoke");
    // Only after "no" is there still an application to question. After "yes" the process is
    // ending, and the wait below checks the result.
    if (std::string(answer) == "no") {
      ASSERT_TRUE(testing::pump_until([&] { return ask(app, "winfo exists " + dialog) == "0"; }));
      EXPECT_EQ(ask(app, "winfo ismapped ."), "1");
      // The 14 children from the start plus the open help viewer make 15; a dialog left behind
      // would make it 16.
      EXPECT_EQ(ask(app, "llength [winfo children .]"), "15");
    }
  }
  const testing::program_end end = program.wait(std::chrono::seconds(20));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.stderr_text, "");

  // A second start keeps the key file as it is.
  testing::program again(folder.path());
  const std::string app2 = wait_until_shown();
  EXPECT_EQ(testing::read_file(folder.file("conf/tt.hed")), key);
  // Destroying the main window directly does not run its close handler, so no question appears and
  // the program ends at once.
  post(app2, "destroy .");
  EXPECT_EQ(again.wait(std::chrono::seconds(20)).status, 0);
}

}  // namespace
}  // namespace tessaly
