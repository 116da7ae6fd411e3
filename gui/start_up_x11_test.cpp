// What only an X11 display offers: the desktop's resources in the X server,
// and the window's pixels as the server shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/window_geometry.h"
#include "gui/display_scale.h"
#include "gui/start_up.h"
#include "tests/core/child_process.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"
#include "tests/gui/running_program.h"

// Xlib last: its macros (None, Bool) would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <tk.h>

namespace tessaly {
namespace {

using testing::eval;
using testing::RunningProgram;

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

// Without a display (started from a terminal or a script with no X server)
// a wrong argument is told by its line and the usage alone, and the program
// ends at once: there is nobody to close a box.
TEST(StartUp, WithoutADisplayTheLineAloneTellsWhy) {
  testing::temp_folder folder;
  const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");  // for the child; this process's Tk keeps its display
  testing::program running(folder.path(), {"--frobnicate"});
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  const testing::program_end end = running.wait(std::chrono::seconds(10));
  ASSERT_TRUE(end.exited) << "the program waited: " << end.stderr_text;
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.stderr_text.rfind("tessaly: ", 0), 0u) << end.stderr_text;
  EXPECT_NE(end.stderr_text.find("--frobnicate"), std::string::npos) << end.stderr_text;
  EXPECT_EQ(end.stderr_text.find("Tcl/Tk"), std::string::npos) << end.stderr_text;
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

// Any client of the display may send a Tk application a script to run: the
// program takes no part in send, and is not even listed, unless a test asks.
TEST_F(RunningProgram, AnswersNoSendOutsideTheTests) {
  if (!send_works()) GTEST_SKIP() << "Tk's send does not work on this display";
  testing::temp_folder folder;
  testing::install_supplied_conf(folder.path());
  setenv("TESSALY_ANSWER_SEND", "0", 1);
  testing::program program(folder.path());
  unsetenv("TESSALY_ANSWER_SEND");
  const auto xdotool_finds_it = [] {
    testing::child_request request;
    request.words = {"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tessaly$"};
    request.in_path = request.out_path = request.err_path = "/dev/null";
    return testing::run_child(request) == 0;
  };
  ASSERT_TRUE(testing::pump_until(xdotool_finds_it, std::chrono::seconds(20)));
  testing::pump();
  for (const std::string& name :
       tcl::list_elements(testing::gui_interp(), tcl::obj(testing::eval("winfo interps")))) {
    EXPECT_NE(name.rfind("tessaly", 0), 0u) << name;
  }
  EXPECT_FALSE(tcl::call(testing::gui_interp(), {"send", "tessaly", "set x 1"}).ok());
}

}  // namespace
}  // namespace tessaly
