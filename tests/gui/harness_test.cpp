#include <gtest/gtest.h>

#include "gui/tcl_layer.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

TEST(TclLayer, WordsAreDataNeverScript) {
  reset_gui();
  Tcl_Interp* interp = gui_interp();
  // A label whose text looks like a command substitution keeps it verbatim.
  const std::string nasty = "[exec touch /tmp/tessaly-pwned] $x {\"; ①\xF0\x9F\x98\x80";
  ASSERT_TRUE(tcl::call(interp, {"label", ".l", "-text", nasty}).ok());
  EXPECT_EQ(tcl::call(interp, {".l", "cget", "-text"}).text, nasty);
  std::string with_nul("a\0b", 3);
  ASSERT_TRUE(tcl::call(interp, {".l", "configure", "-text", with_nul}).ok());
  EXPECT_EQ(tcl::call(interp, {".l", "cget", "-text"}).text, with_nul);
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
