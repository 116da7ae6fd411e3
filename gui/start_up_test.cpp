#include "gui/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

// Xlib last: its macros (None, Bool) would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <tk.h>

namespace tessaly {
namespace {

using testing::eval;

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
    EXPECT_EQ(std::count(end.stderr_text.begin(), end.stderr_text.end(), '\n'), 1)
        << end.stderr_text;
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
  // Tk refuses send on an X server without access control (xhost +).
  bool send_works() {
    return tcl::call(testing::gui_interp(),
                     {"send", tcl::call(testing::gui_interp(), {"tk", "appname"}).text, "list"})
        .ok();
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
  if (!send_works()) GTEST_SKIP() << "Tk's send does not work on this display";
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
  // The harness took the same display's scale factor as the program.
  const window_size size = scaled(main_window_size);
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

Display* test_display() { return Tk_Display(Tk_MainWindow(testing::gui_interp())); }

// The resources that a desktop loads into the X server (RESOURCE_MANAGER on
// the root window, as xrdb sets them), replaced for the object's lifetime.
// Programs read them when they open the display.
class desktop_resources {
 public:
  explicit desktop_resources(const std::string& text) {
    Display* d = test_display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, 0, 1 << 20, False,
                           XA_STRING, &type, &format, &count, &after, &data) == Success &&
        type == XA_STRING) {
      before_ = std::string(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    set(text);
  }
  ~desktop_resources() {
    if (before_) {
      set(*before_);
    } else {
      XDeleteProperty(test_display(), DefaultRootWindow(test_display()), XA_RESOURCE_MANAGER);
      XSync(test_display(), False);
    }
  }

 private:
  static void set(const std::string& text) {
    Display* d = test_display();
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XSync(d, False);
  }
  std::optional<std::string> before_;
};

TEST_F(RunningProgram, TakesTheDesktopsDensityOverTheScreens) {
  if (!send_works()) GTEST_SKIP() << "Tk's send does not work on this display";
  const int screen_dpi = static_cast<int>(std::lround(display_scale() * design_dpi));
  const int desktop_dpi = screen_dpi == 144 ? 120 : 144;
  const double f = desktop_dpi / 96.0;
  testing::temp_folder folder;
  testing::install_supplied_conf(folder.path());
  std::string app;
  {
    desktop_resources resources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(desktop_dpi) +
                                "\n");
    testing::program program(folder.path());
    app = wait_until_shown();
    ASSERT_FALSE(app.empty());
    const window_size size{static_cast<int>(std::lround(700 * f)),
                           static_cast<int>(std::lround(500 * f))};
    EXPECT_EQ(ask(app, "wm geometry ."),
              geometry_text(size, centred(std::stoi(ask(app, "winfo screenwidth .")),
                                          std::stoi(ask(app, "winfo screenheight .")), size)));
    // Tk draws at that density too: fonts in points and text units grow.
    EXPECT_EQ(ask(app, "winfo pixels . 1i"), std::to_string(desktop_dpi));
    const double heading_here = std::stod(eval("font metrics {{} 18} -linespace"));
    EXPECT_NEAR(std::stod(ask(app, "font metrics {{} 18} -linespace")) / heading_here,
                static_cast<double>(desktop_dpi) / screen_dpi, 0.1);
    EXPECT_EQ(ask(app, "dict get [place info .btn5] -x"), std::to_string(std::lround(390 * f)));
    EXPECT_EQ(ask(app, "dict get [place info .btn5] -width"), std::to_string(std::lround(248 * f)));
    post(app, "destroy .");
    EXPECT_EQ(program.wait(std::chrono::seconds(20)).status, 0);
  }
}

// The pixels of a window as the X server shows them, as 0xRRGGBB.
std::vector<unsigned> window_pixels(unsigned long window, int width, int height) {
  Display* d = test_display();
  XSync(d, False);
  XImage* image = XGetImage(d, window, 0, 0, width, height, AllPlanes, ZPixmap);
  std::vector<unsigned> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      pixels.push_back(static_cast<unsigned>(((p & image->red_mask) >> 16 & 0xFF) << 16 |
                                             ((p & image->green_mask) >> 8 & 0xFF) << 8 |
                                             (p & image->blue_mask & 0xFF)));
    }
  }
  XDestroyImage(image);
  return pixels;
}

// The pixels of a PNG file as 0xRRGGBB, read by Tk's own decoder.
std::vector<unsigned> png_pixels(const std::string& path, int& width, int& height) {
  const std::string photo = eval("image create photo -file {" + path + "}");
  Tk_PhotoImageBlock block{};
  Tk_PhotoGetImage(Tk_FindPhoto(testing::gui_interp(), photo.c_str()), &block);
  width = block.width;
  height = block.height;
  std::vector<unsigned> pixels;
  for (int y = 0; y < block.height; ++y) {
    for (int x = 0; x < block.width; ++x) {
      const unsigned char* p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
      pixels.push_back(static_cast<unsigned>(p[block.offset[0]]) << 16 |
                       static_cast<unsigned>(p[block.offset[1]]) << 8 | p[block.offset[2]]);
    }
  }
  eval("image delete " + photo);
  return pixels;
}

TEST_F(RunningProgram, MatchesTheDesignImageAtNinetySixDpi) {
  // The design image shows the window on the suite's display: 1280 x 1024
  // pixels at 96 dpi (Tk's point size in pixels depends on the screen's
  // measured width in millimetres).
  if (eval("winfo screenwidth .") != "1280" || eval("winfo screenmmwidth .") != "339") {
    GTEST_SKIP() << "the design image is drawn on a 1280 x 1024 screen at 96 dpi";
  }
  if (!send_works()) GTEST_SKIP() << "Tk's send does not work on this display";
  int width = 0, height = 0;
  const std::vector<unsigned> design =
      png_pixels(TESSALY_SOURCE_DIR "/tests/fixtures/main_window_96dpi.png", width, height);
  ASSERT_EQ(width, 700);
  ASSERT_EQ(height, 500);

  testing::temp_folder folder;
  testing::install_supplied_conf(folder.path());
  testing::program program(folder.path());
  const std::string app = wait_until_shown();
  ASSERT_FALSE(app.empty());
  ask(app, "update");
  const unsigned long window = std::strtoul(ask(app, "winfo id .").c_str(), nullptr, 0);
  const std::vector<unsigned> shown = window_pixels(window, width, height);
  ASSERT_EQ(shown.size(), design.size());
  std::size_t differ = 0, first = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != design[i] && differ++ == 0) first = i;
  }
  EXPECT_EQ(differ, 0u) << "first at x " << first % width << ", y " << first / width;
  post(app, "destroy .");
  EXPECT_EQ(program.wait(std::chrono::seconds(20)).status, 0);
}

}  // namespace
}  // namespace tessaly
