/*
 * Checks the window arithmetic with tables of worked figures, without opening a window. The cases
 * lie on and just beside the edges: halves, limits of the density range, and windows one pixel too
 * large. The last test alone changes the program's factor and puts it back.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

TEST(WindowGeometry, FactorIsTheWholeDensityOverNinetySix) {
  struct case_ {
    double dpi, factor;
  };
  // Xvfb's -dpi 96 on a 1280-pixel screen measures 95.9 dpi.
  for (const case_& c : {case_{96, 1}, case_{95.9, 1}, case_{96.4, 1}, case_{120, 1.25},
                         case_{143.86, 1.5}, case_{144, 1.5}, case_{192, 2}, case_{72, 0.75}}) {
    SCOPED_TRACE(c.dpi);
    // Exact comparison works because the expected factors are sums of powers of two: 120 / 96 is
    // 1.25 without any rounding error.
    EXPECT_EQ(scale_for_dpi(c.dpi), c.factor);
  }
}

TEST(WindowGeometry, DensityTextIsADecimalNumberInRange) {
  struct case_ {
    const char* text;
    std::optional<double> dpi;
  };
  // The number parser itself accepts "1e2", "nan" and "inf"; the first is kept as 100, and the
  // range check refuses the other two. 24 and 960 show that both limits belong to the range.
  for (const case_& c :
       {case_{"144", 144.0}, case_{"120.0", 120.0}, case_{" 96\t", 96.0}, case_{"24", 24.0},
        case_{"960", 960.0}, case_{"23.9", {}}, case_{"961", {}}, case_{"0", {}}, case_{"-144", {}},
        case_{"", {}}, case_{"144dpi", {}}, case_{"1e2", 100.0}, case_{"nan", {}},
        case_{"inf", {}}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_dpi(c.text), c.dpi);
  }
}

// Screen half minus window half, each truncated toward zero: the main
// window (700 x 500) and a status window (300 x 150).
TEST(WindowGeometry, CentresWithTruncationTowardZero) {
  struct case_ {
    window_size window;
    int screen_width, screen_height, x, y;
  };
  // On 801 x 601 the small window gives 250.5 and 225.5, cut to 250 and 225. On 299 x 149 both
  // results are -0.5 and become 0, where flooring would give -1.
  for (const case_& c :
       {case_{{700, 500}, 1280, 1024, 290, 262}, case_{{700, 500}, 999, 601, 149, 50},
        case_{{700, 500}, 600, 400, -50, -50}, case_{{700, 500}, 599, 499, -50, 0},
        case_{{700, 500}, 700, 500, 0, 0}, case_{{300, 150}, 801, 601, 250, 225},
        case_{{300, 150}, 800, 600, 250, 225}, case_{{300, 150}, 1280, 1024, 490, 437},
        case_{{300, 150}, 299, 149, 0, 0}, case_{{300, 150}, 200, 100, -50, -25},
        case_{{300, 150}, 301, 151, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.window.width) + " on " + std::to_string(c.screen_width) + "x" +
                 std::to_string(c.screen_height));
    const window_position at = centred(c.screen_width, c.screen_height, c.window);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
}

// The keyboard window (850 x 500 at 220, 220) and a help viewer (800 x 600
// at 10, 10), at 100 % and at 150 %, on screens that hold them and on
// screens that do not.
TEST(WindowGeometry, WindowsStayWhollyOnTheScreen) {
  struct case_ {
    window_position wanted;
    window_size size, screen;
    int x, y;
  };
  for (const case_& c : {
           // The limit is screen minus window: 1069 - 850 = 219 pulls the wanted 220 back by one
           // pixel, and at 150 % 1280 - 1275 leaves x only 5.
           case_{{220, 220}, {850, 500}, {1280, 1024}, 220, 220},
           case_{{220, 220}, {850, 500}, {1070, 720}, 220, 220},    // just fits
           case_{{220, 220}, {850, 500}, {1069, 719}, 219, 219},    // one pixel short
           case_{{330, 330}, {1275, 750}, {1280, 1024}, 5, 274},    // 150 %
           case_{{330, 330}, {1275, 750}, {2560, 1600}, 330, 330},  // 150 %, a large screen
           case_{{15, 15}, {1200, 900}, {1280, 1024}, 15, 15},
           case_{{20, 20}, {1600, 1200}, {1280, 1024}, 0, 0},  // 200 %: larger than the screen
           case_{{20, 20}, {1600, 900}, {1280, 1024}, 0, 20},
           case_{{-50, -50}, {700, 500}, {600, 400}, 0, 0},  // centred on a smaller screen
           case_{{-10, 30}, {300, 150}, {1280, 1024}, 0, 30},
       }) {
    SCOPED_TRACE(geometry_text(c.size, c.wanted) + " on " + std::to_string(c.screen.width) + "x" +
                 std::to_string(c.screen.height));
    const window_position at = on_screen(c.wanted, c.size, c.screen);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
}

TEST(WindowGeometry, FiguresScaleRoundedAndCentreOnTheScreen) {
  // The factor is shared by the whole process, so the old value is restored at the end. The checks
  // between are EXPECT, not ASSERT, because a failing ASSERT would return before that.
  const double before = display_scale();
  struct case_ {
    double factor;
    int pixels, scaled;
  };
  // 10 pixels at 1.25 are 12.5 and round up to 13, while 1 pixel is 1.25 and stays 1.
  for (const case_& c : {case_{1, 700, 700}, case_{1.25, 30, 38}, case_{1.25, 10, 13},
                         case_{1.25, 1, 1}, case_{1.5, 195, 293}, case_{2, 150, 300}}) {
    SCOPED_TRACE(std::to_string(c.factor) + " " + std::to_string(c.pixels));
    set_display_scale(c.factor);
    EXPECT_EQ(scaled(c.pixels), c.scaled);
  }
  set_display_scale(1.5);
  // The size is scaled before centring: 700 x 500 becomes 1050 x 750, so x is (2560 - 1050) / 2 =
  // 755 and y is (1600 - 750) / 2 = 425.
  const window_size size = scaled(window_size{700, 500});
  EXPECT_EQ(geometry_text(size, centred(2560, 1600, size)), "1050x750+755+425");
  EXPECT_EQ(geometry_text(scaled(window_size{850, 500}), scaled(window_position{220, 220})),
            "1275x750+330+330");
  // Unscaled sizes go in here, so the factor of 1.5 still in force has no effect.
  EXPECT_EQ(geometry_text({700, 500}, centred(600, 400, {700, 500})), "700x500+-50+-50");
  set_display_scale(before);
}

}  // namespace
}  // namespace tessaly
