// Paths from the X11 drop extension's list back to the files they name.
#include "gui/dropped_paths.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// "メモ" as the extension gives it: one character U+00XX per UTF-8 byte.
const std::string memo_bytes_as_latin1 = "\xC3\xA3\xC2\x83\xC2\xA1\xC3\xA3\xC2\x83\xC2\xA2";

TEST(DroppedPaths, EachItemBecomesThePathTheSourceMeant) {
  struct {
    const char* what;
    std::vector<std::string> items;
    std::vector<std::string> paths;
  } cases[] = {
      {"plain paths stay", {"/tmp/a.txt", "/tmp/b.csv"}, {"/tmp/a.txt", "/tmp/b.csv"}},
      {"a name written with %XX", {"/tmp/" + memo_bytes_as_latin1 + ".txt"}, {"/tmp/メモ.txt"}},
      {"a name the source wrote as UTF-8", {"/tmp/メモ.txt"}, {"/tmp/メモ.txt"}},
      {"Latin-1 characters that are no UTF-8 stay", {"/tmp/caf\xC3\xA9.txt"}, {"/tmp/café.txt"}},
      {"file: forms the extension leaves",
       {"file:/tmp/a.txt", "localhost/tmp/b.txt", "file://localhost/tmp/c.txt"},
       {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"}},
      {"a blank the source did not quote",
       {"/tmp/会議", "メモ.txt", "/tmp/x.txt"},
       {"/tmp/会議 メモ.txt", "/tmp/x.txt"}},
      {"a URI after a path is no continuation",
       {"/tmp/a.txt", "https://example.invalid/b"},
       {"/tmp/a.txt", "https://example.invalid/b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths_from_dropped_uris(c.items), c.paths) << c.what;
  }
}

}  // namespace
}  // namespace tessaly
