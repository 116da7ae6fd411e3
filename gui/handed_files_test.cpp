// Flows opened together on handed-over files: their windows cascade.
#include "gui/handed_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/display_scale.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly {
namespace {

using testing::eval;
using testing::gui_interp;

struct placed {
  int x, y, width, height;
};

placed where(const std::string& window) {
  placed p{};
  std::sscanf(eval("wm geometry " + window).c_str(), "%dx%d+%d+%d", &p.width, &p.height, &p.x,
              &p.y);
  return p;
}

TEST(HandedFiles, WindowsOpenedTogetherCascadeWithinTheScreen) {
  testing::reset_gui();
  testing::scratch_folder folder;
  const std::string plain = folder.write("一.txt", "one");
  const std::string encrypted = folder.write("an_一_20270101120000.txt", "1");
  open_file_flow_in_cascade(gui_interp(), testing::test_key, file_flow::batch_encryption, {plain},
                            0);
  open_file_flow_in_cascade(gui_interp(), testing::test_key, file_flow::batch_decryption,
                            {encrypted}, 1);
  // So many that the cascade runs past the screen's corner.
  open_file_flow_in_cascade(gui_interp(), testing::test_key, file_flow::single_encryption, {plain},
                            40);
  testing::pump();
  const std::vector<std::string> windows = testing::status_windows();
  ASSERT_EQ(windows.size(), 3u);
  const placed first = where(windows[0]), second = where(windows[1]), last = where(windows[2]);
  const int screen_width = std::stoi(eval("winfo screenwidth ."));
  const int screen_height = std::stoi(eval("winfo screenheight ."));
  // The first stays centred; the second lies one step right and down.
  EXPECT_EQ(first.x, (screen_width - first.width) / 2);
  EXPECT_EQ(second.x - first.x, scaled(cascade_step));
  EXPECT_EQ(second.y - first.y, scaled(cascade_step));
  // The last, with the system's frame, ends at the screen's corner.
  const frame_extents frame = window_frame();
  EXPECT_EQ(last.x + frame.left + last.width + frame.right, screen_width);
  EXPECT_EQ(last.y + frame.top + last.height + frame.bottom, screen_height);
  EXPECT_TRUE(testing::background_errors().empty());
}

}  // namespace
}  // namespace tessaly
