// The windows at the display's density: the GUI test process takes its
// scale factor as the program does, so running this binary on displays of
// 96, 120, 144 and 192 dpi (CTest does) checks every window's layout there.
// At 96 dpi the figures are exactly the designed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/window_geometry.h"
#include "gui/display_scale.h"
#include "gui/flow_entries.h"
#include "gui/help_viewer.h"
#include "gui/main_window.h"
#include "gui/panels.h"
#include "gui/start_up.h"
#include "gui/status_window.h"
#include "gui/ui_font.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"
#include "tests/gui/widget_boxes.h"

namespace tessaly::testing {
namespace {

int number(const std::string& s) { return std::stoi(s); }
int number_of(const std::string& script) { return number(eval(script)); }

// The density that the test command gave the display (CTest passes it;
// the plain GUI run is at 96 dpi).
int expected_dpi() {
  const char* dpi = std::getenv("TESSALY_TEST_DPI");
  return dpi != nullptr ? std::atoi(dpi) : design_dpi;
}

// The main window at 96 dpi with IPAGothic: place and requested size of
// each widget, as the design image shows them. The note lines keep their
// natural size at every density; the others keep this size, scaled.
struct designed {
  const char* path;
  box at96;
  bool natural() const { return std::string(path).rfind(".t", 0) == 0; }
};
const std::vector<designed> main_window_at_96{
    {".t1", {370, 295, 545, 319}},   {".t2", {380, 320, 609, 344}},
    {".t3", {380, 342, 560, 366}},   {".t4", {380, 364, 616, 388}},
    {".s1", {30, 100, 310, 454}},    {".s2", {360, 100, 640, 279}},
    {".btn1", {600, 400, 680, 442}}, {".btn2", {60, 240, 308, 323}},
    {".btn3", {60, 140, 308, 223}},  {".btn4", {60, 340, 308, 423}},
    {".btn5", {390, 160, 638, 243}}, {".btn6", {30, 20, 178, 64}},
    {".btn7", {194, 20, 393, 68}},   {".btn8", {420, 20, 678, 72}},
};

TEST(Scaling, FactorIsTheDisplaysDensityOverNinetySix) {
  const int dpi = expected_dpi();
  EXPECT_EQ(display_scale(), dpi / 96.0);
  EXPECT_EQ(eval("winfo pixels . 1i"), std::to_string(dpi)) << "Tk draws fonts at the same density";
}

TEST(Scaling, MainWindowKeepsItsDesign) {
  reset_gui();
  build_main_window(gui_interp(), test_key, [] {});
  const double f = display_scale();
  // Where text units do not give the design's pixels (Windows), the placed
  // widgets keep the designed size at 96 dpi too, and the note lines take
  // their font's size there.
  const bool exact = f == 1.0 && text_units_give_design_sizes();
  const box window{0, 0, scaled(main_window_size.width), scaled(main_window_size.height)};
  std::vector<box> now;
  for (const designed& d : main_window_at_96) {
    SCOPED_TRACE(d.path);
    const box b = placed_box(d.path);
    now.push_back(b);
    // The place is the designed one times the factor, rounded.
    EXPECT_EQ(b.left, std::lround(d.at96.left * f));
    EXPECT_EQ(b.top, std::lround(d.at96.top * f));
    const double width = d.at96.width() * f, height = d.at96.height() * f;
    if (exact || !d.natural()) {
      // At 96 dpi on X11 Tk gives each widget its designed size; elsewhere
      // the designed size is scaled.
      EXPECT_EQ(b.width(), std::lround(width));
      EXPECT_EQ(b.height(), std::lround(height));
      EXPECT_EQ(eval("dict get [place info " + std::string(d.path) + "] -width") == "", exact);
    } else {
      // A note line's natural size comes from its font in points: it grows
      // with the factor, within the drift of the font's metrics (glyph
      // widths and line heights are whole pixels at every size) and of
      // Tk's 1-pixel borders. Windows' font mapper rounds the glyphs of
      // some sizes a pixel up (a half-width glyph of 14 points is 10 pixels
      // wide there, 9 on X11): a line there is up to 12 % wider.
      const double wider = text_units_give_design_sizes() ? 0.05 : 0.12;
      EXPECT_NEAR(b.width(), width, std::max(2.0, wider * width));
      EXPECT_NEAR(b.height(), height, std::max(2.0, 0.13 * height));
    }
    EXPECT_TRUE(inside(b, window)) << "the widget leaves the window";
  }
  auto at = [&](const char* path) {
    for (std::size_t i = 0; i < main_window_at_96.size(); ++i) {
      if (std::string(main_window_at_96[i].path) == path) return now[i];
    }
    ADD_FAILURE() << path;
    return box{};
  };
  // The panels hold their buttons, and the accepted-files note lies below
  // the decryption panel.
  for (const char* button : {".btn2", ".btn3", ".btn4"}) {
    EXPECT_TRUE(inside(at(button), at(".s1"))) << button;
  }
  EXPECT_TRUE(inside(at(".btn5"), at(".s2")));
  for (const char* line : {".t1", ".t2", ".t3", ".t4"}) {
    EXPECT_GE(at(line).top, at(".s2").bottom) << line;
  }
  EXPECT_NEAR(static_cast<double>(at(".s1").height()) / at(".s2").height(), 354.0 / 179, 0.05)
      << "the encryption panel is twice as tall as the decryption panel";
  // Nothing overlaps that does not overlap at 96 dpi, except note lines
  // where their font is taller than on X11: their gray backgrounds meet the
  // same gray and no text is covered.
  for (std::size_t i = 0; i < now.size(); ++i) {
    for (std::size_t j = i + 1; j < now.size(); ++j) {
      const bool notes = main_window_at_96[i].natural() && main_window_at_96[j].natural();
      if (overlap(now[i], now[j]) && !(notes && !exact)) {
        EXPECT_TRUE(overlap(main_window_at_96[i].at96, main_window_at_96[j].at96))
            << main_window_at_96[i].path << " now overlaps " << main_window_at_96[j].path;
      }
    }
  }
}

window_size screen() {
  return {number_of("winfo screenwidth ."), number_of("winfo screenheight .")};
}

// The geometry of a window of `size` wanted at `at`: there where it fits,
// its frame included, on the screen.
std::string placed(window_size size, window_position at) {
  const frame_extents frame = window_frame();
  const window_size outer{size.width + frame.left + frame.right,
                          size.height + frame.top + frame.bottom};
  return geometry_text(size, on_screen(at, outer, screen()));
}

// The toplevel `w` lies wholly on the screen.
void expect_on_screen(const std::string& w) {
  const int x = number_of("winfo rootx " + w), y = number_of("winfo rooty " + w);
  const box on{x, y, x + number_of("winfo width " + w), y + number_of("winfo height " + w)};
  EXPECT_TRUE(inside(on, box{0, 0, screen().width, screen().height}))
      << w << " runs off the screen: " << eval("wm geometry " + w);
}

// Opens a status window, shows `changes` in it and checks that every
// element shown lies wholly inside the window, and the window on the screen.
void expect_fits(const char* name, const std::string& title, const display_changes& changes,
                 bool run_button = false) {
  SCOPED_TRACE(name);
  auto window = open_status_window(gui_interp(), title);
  if (run_button) window->add_run_button(panels::button_f, panels::decryption_run_text, [] {});
  window->apply(changes);
  const std::string& w = window->path();
  eval("update");
  const window_size size = scaled(status_window_size);
  EXPECT_EQ(number_of("winfo width " + w), size.width);
  EXPECT_EQ(number_of("winfo height " + w), size.height);
  expect_on_screen(w);
  const box whole{0, 0, size.width, size.height};
  for (const std::string& element :
       tcl::list_elements(gui_interp(), tcl::obj(eval("pack slaves " + w)))) {
    SCOPED_TRACE(element);
    EXPECT_EQ(eval("winfo ismapped " + element), "1") << "the packer had no room left for it";
    EXPECT_TRUE(inside(laid_out_box(element), whole));
    if (eval("winfo class " + element) == "Button") {
      EXPECT_EQ(eval("dict get [pack info " + element + "] -padx"),
                std::to_string(scaled(status_button_margin)));
    }
  }
  eval("destroy " + w);
}

TEST(Scaling, StatusWindowPanelsFit) {
  reset_gui();
  expect_fits("cancelled panel", panels::encryption_title, panels::cancelled_panel());
  expect_fits("file-count panel", panels::decryption_title, panels::file_count_panel());
  expect_fits("not-an-file panel", panels::decryption_title, panels::not_an_file_panel());
  expect_fits("keyboard limit panel", panels::encryption_title, panels::keyboard_limit_panel());
  // Batch decryption of ten files chosen, one of them skipped: the tallest
  // result line below the tall blank line.
  display_changes finished{panels::tall_blank_line(panels::blank1),
                           panels::decryption_count_line(10), panels::hide(panels::button_f),
                           panels::hide(panels::txt2), panels::running_label()};
  for (const display_change& c : panels::run_end({panels::skipped_files_line()})) {
    finished.push_back(c);
  }
  expect_fits("batch decryption, files skipped", panels::decryption_title, finished, true);
  // Batch decryption before its run: the count line above the run button.
  expect_fits("batch decryption, chosen", panels::decryption_title,
              {panels::tall_blank_line(panels::blank1), panels::decryption_count_line(10)}, true);
  EXPECT_TRUE(background_errors().empty());
}

std::string open_keyboard_window() {
  temain(gui_interp(), test_key);
  const std::string w = eval("lindex [lsearch -all -inline [winfo children .] .keyboard*] end");
  eval("update");
  return w;
}

// The designed place where the window fits on the screen (on 1280 x 1024
// pixels at 150 % the keyboard window does not), moved up and left where
// it does not.
TEST(Scaling, KeyboardAndHelpWindowsScale) {
  reset_gui();
  const std::string w = open_keyboard_window();
  ASSERT_FALSE(w.empty());
  const window_size keyboard = scaled(window_size{850, 500});
  EXPECT_EQ(eval("wm geometry " + w), placed(keyboard, scaled(window_position{220, 220})));
  expect_on_screen(w);
  EXPECT_EQ(eval("wm minsize " + w),
            std::to_string(scaled(500)) + " " + std::to_string(scaled(200)));
  EXPECT_EQ(eval(w + ".frame1 cget -padding"), std::to_string(scaled(10)));
  const box guide1 = laid_out_box(w + ".guide1"), guide2 = laid_out_box(w + ".guide2");
  EXPECT_EQ(guide1.left, scaled(10));
  EXPECT_EQ(guide1.top, scaled(10));
  EXPECT_EQ(guide2.left, scaled(550));
  EXPECT_EQ(guide2.top, scaled(10));
  EXPECT_LT(guide1.right, guide2.left) << "the two instructions run into each other";
  EXPECT_LE(guide2.right, number_of("winfo width " + w));

  temp_folder folder;
  working_directory in(folder.path());
  make_folder(folder.file("conf"));
  for (const help_viewer& viewer : {manual_viewer(), text_editor_viewer()}) {
    SCOPED_TRACE(viewer.title);
    write_file(viewer.path, "text\n");
    const std::optional<std::string> window = open_help_viewer(gui_interp(), viewer);
    ASSERT_TRUE(window);
    eval("update");
    const window_size size = scaled(viewer.size);
    EXPECT_EQ(eval("wm geometry " + *window), placed(size, scaled(viewer.at)));
    expect_on_screen(*window);
  }
  EXPECT_TRUE(background_errors().empty());
}

// The instruction labels lie over the window at their designed places and
// run into the name entry and the button; the entry (with a typed name)
// and the button lie above them, so that no label hides what the user
// types or must press.
TEST(Scaling, KeyboardWindowsLabelsHideNeitherEntryNorButton) {
  reset_gui();
  const std::string w = open_keyboard_window();
  ASSERT_FALSE(w.empty());
  tcl::run(gui_interp(), {w + ".filename", "insert", 0, "暗号"});
  eval("update");
  hold_for_screenshot();
  const std::vector<std::string> stacking =
      tcl::list_elements(gui_interp(), tcl::obj(eval("winfo children " + w)));
  auto level = [&](const std::string& widget) {
    return std::find(stacking.begin(), stacking.end(), widget) - stacking.begin();
  };
  for (const std::string& label : {w + ".guide1", w + ".guide2"}) {
    for (const std::string& shown : {w + ".filename", w + ".button1"}) {
      SCOPED_TRACE(label + " over " + shown);
      const box l = laid_out_box(label), s = laid_out_box(shown);
      if (overlap(l, s)) {
        EXPECT_GT(level(shown), level(label)) << "the label hides part of it";
      }
    }
  }
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
