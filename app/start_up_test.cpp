#include "app/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly {
namespace {

using testing::eval;

TEST(StartUp, CentresWithTruncationTowardZero) {
  struct case_ {
    int screen_width, screen_height, x, y;
  };
  for (const case_& c : {case_{1280, 1024, 290, 262}, case_{999, 601, 149, 50},
                         case_{600, 400, -50, -50}, case_{599, 499, -50, 0}, case_{700, 500, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height));
    const window_position at = centred(c.screen_width, c.screen_height, 700, 500);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
}

TEST(StartUp, FailuresEndWithOneLineAndStatusOne) {
  const std::string valid_icon = testing::read_file(TESSALY_SOURCE_DIR "/conf/favicon.ico");
  struct case_ {
    const char* name;
    std::function<void(const testing::temp_folder&)> prepare;
    const char* named_file;  // the line names this file
    const char* key_file;    // content of conf/tt.hed afterwards
  };
  const std::vector<case_> cases{
      {"no conf folder", [](const testing::temp_folder&) {}, "conf", "<missing>"},
      {"no icon", [](const testing::temp_folder& f) { mkdir((f / "conf").c_str(), 0755); },
       "conf/favicon.ico", "<missing>"},
      {"icon is a folder",
       [](const testing::temp_folder& f) {
         mkdir((f / "conf").c_str(), 0755);
         mkdir((f / "conf/favicon.ico").c_str(), 0755);
       },
       "conf/favicon.ico", "<missing>"},
      {"icon is no icon file",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f / "conf/favicon.ico", "GIF89a not an icon");
       },
       "conf/favicon.ico", "<missing>"},
      {"icon holds no usable image",
       [&](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         // The directory and the entries stay, every image is cut off.
         testing::write_file(f / "conf/favicon.ico", valid_icon.substr(0, 6 + 4 * 16));
       },
       "conf/favicon.ico", "<missing>"},
      {"key file is a link into no folder",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         // A link into a folder that does not exist: no file can be made there.
         ASSERT_EQ(symlink("no-such-folder/tt.hed", (f / "conf/tt.hed").c_str()), 0);
       },
       "tt.hed", "<missing>"},
      {"key file cannot be read",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         mkdir((f / "conf/tt.hed").c_str(), 0755);
       },
       "tt.hed", "<folder>"},
      {"key file cannot be decoded",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f / "conf/tt.hed", "\xFF\xFF\xFF");
       },
       "tt.hed", "\xFF\xFF\xFF"},
      // Key files that read but give no key parameters.
      {"key file is empty",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f / "conf/tt.hed", "");
       },
       "tt.hed", ""},
      {"key file holds letters",
       [](const testing::temp_folder& f) {
         testing::install_supplied_conf(f.path());
         testing::write_file(f / "conf/tt.hed", "2024030514xyab");
       },
       "tt.hed", "2024030514xyab"},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    testing::temp_folder folder;
    c.prepare(folder);
    const testing::program_end end = testing::run_program(folder.path(), std::chrono::seconds(10));
    ASSERT_TRUE(end.exited) << "the program did not end: " << end.stderr_text;
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(std::count(end.stderr_text.begin(), end.stderr_text.end(), '\n'), 1) << end.stderr_text;
    EXPECT_EQ(end.stderr_text.rfind("tessaly: ", 0), 0u) << end.stderr_text;
    EXPECT_NE(end.stderr_text.find(c.named_file), std::string::npos) << end.stderr_text;
    EXPECT_EQ(testing::read_file(folder / "conf/tt.hed"), c.key_file);
  }
}

// Talks to the running program through Tk's send, as another Tk
// application on the same display.
class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override { testing::reset_gui(); }

  // The program's application name once its main window is mapped.
  std::string wait_until_shown() {
    std::string name;
    const bool shown = testing::pump_until(
        [&] {
          for (const std::string& n :
               tcl::list_elements(testing::gui_interp(), tcl::obj(eval("winfo interps")))) {
            if (n.rfind("tessaly", 0) == 0 &&
                tcl::call(testing::gui_interp(), {"send", n, "winfo ismapped ."}).text == "1") {
              name = n;
              return true;
            }
          }
          return false;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(shown);
    return name;
  }
  std::string ask(const std::string& app, const std::string& script) {
    return tcl::call(testing::gui_interp(), {"send", app, script}).text;
  }
  // Runs `script` from the program's event loop, so that the send handler
  // returns at once even when the script waits in a modal dialog (a
  // request arriving meanwhile would otherwise wait behind it).
  void post(const std::string& app, const std::string& script) {
    tcl::call(testing::gui_interp(), {"send", "-async", app, "after 0 {" + script + "}"});
    testing::pump();  // flushes the request to the X server
  }
};

TEST_F(RunningProgram, StartsAndEndsOnlyWhenTheUserSaysYes) {
  // Tk refuses send on an X server without access control (xhost +).
  tcl::result self = tcl::call(testing::gui_interp(),
                               {"send", tcl::call(testing::gui_interp(), {"tk", "appname"}).text, "list"});
  if (!self.ok()) GTEST_SKIP() << "Tk's send does not work on this display: " << self.text;
  testing::temp_folder folder;
  testing::install_supplied_conf(folder.path());
  testing::program program(folder.path());
  const std::string app = wait_until_shown();
  ASSERT_FALSE(app.empty());

  // The first start made the key file: 14 digits, no line break.
  const std::string key = testing::read_file(folder / "conf/tt.hed");
  EXPECT_EQ(key.size(), 14u);
  EXPECT_EQ(std::count_if(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }), 14);

  const int screen_width = std::stoi(ask(app, "winfo screenwidth ."));
  const int screen_height = std::stoi(ask(app, "winfo screenheight ."));
  const window_position at = centred(screen_width, screen_height, 700, 500);
  EXPECT_EQ(ask(app, "wm geometry ."),
            "700x500+" + std::to_string(at.x) + "+" + std::to_string(at.y));
  EXPECT_EQ(ask(app, "wm title ."), "Tessaly");
  EXPECT_EQ(ask(app, ". cget -background"), "gray");
  EXPECT_EQ(ask(app, "wm resizable ."), "0 0");
  EXPECT_EQ(ask(app, "llength [winfo children .]"), "14");
  // The default icon's photos, beside Tk's own icons.
  EXPECT_EQ(ask(app, "lsort -integer [lmap i [lsearch -all -inline -not [image names] ::tk::*]"
                     " {image width $i}]"),
            "16 32 48 256");

  // A help viewer is open when the user ends the program; it goes too.
  post(app, ".btn6 invoke");
  ASSERT_TRUE(testing::pump_until([&] { return ask(app, "winfo exists .help1") == "1"; }));
  EXPECT_EQ(ask(app, "wm title .help1"), "操作方法");
  EXPECT_NE(ask(app, ".help1.st.text get 1.0 1.end"), "");

  // The close request asks; "no" leaves everything as it was.
  const std::string dialog = ".__tk__messagebox";
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    post(app, "eval [wm protocol . WM_DELETE_WINDOW]");
    ASSERT_TRUE(testing::pump_until([&] { return ask(app, "winfo ismapped " + dialog) == "1"; }));
    EXPECT_EQ(ask(app, "wm title " + dialog), "確認");
    EXPECT_EQ(ask(app, dialog + ".msg cget -text"), "システムを終了してもよろしいですか？");
    EXPECT_EQ(ask(app, dialog + ".bitmap cget -image"), "::tk::icons::question");
    EXPECT_EQ(ask(app, dialog + ".yes cget -default"), "active");
    EXPECT_EQ(ask(app, "wm transient " + dialog), ".");
    EXPECT_EQ(ask(app, "grab current"), dialog) << "the main window takes no input meanwhile";
    post(app, dialog + "." + answer + " invoke");
    if (std::string(answer) == "no") {
      ASSERT_TRUE(testing::pump_until([&] { return ask(app, "winfo exists " + dialog) == "0"; }));
      EXPECT_EQ(ask(app, "winfo ismapped ."), "1");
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
  EXPECT_EQ(testing::read_file(folder / "conf/tt.hed"), key);
  post(app2, "destroy .");
  EXPECT_EQ(again.wait(std::chrono::seconds(20)).status, 0);
}

}  // namespace
}  // namespace tessaly
