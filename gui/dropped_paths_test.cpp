// Paths from the X11 drop extension's list back to the files they name.
#include "gui/dropped_paths.h"

#include <gtest/gtest.h>

#include <set>

namespace tessaly {
namespace {

// "メモ" as the extension gives it: one character U+00XX per UTF-8 byte.
const std::string memo_bytes_as_latin1 = "\xC3\xA3\xC2\x83\xC2\xA1\xC3\xA3\xC2\x83\xC2\xA2";

// Each row is one whole drop with its own call, so a comment or an unfinished path in one row
// cannot affect the next.
TEST(DroppedPaths, EachItemBecomesThePathTheSourceMeant) {
  // 報告.txt with a Shift_JIS name, as the extension gives it: U+0095 U+00F1 ...
  const std::string report_sjis = "\x95\xF1\x8D\x90.txt";
  // Each byte of the name is written as the UTF-8 form of the character with that number: 0x95
  // becomes C2 95, and 0xF1 becomes C3 B1. as_bytes undoes this.
  const std::string report_as_latin1 = "\xC2\x95\xC3\xB1\xC2\x8D\xC2\x90.txt";
  // The folders matter as much as the names. The bytes caf E9 exist under /srv only, so the same
  // item under /tmp finds no file, is not UTF-8 as bytes and keeps its characters. A new entry
  // here can change which reading a row gets.
  const std::set<std::string> files = {"/tmp/" + report_sjis, "/srv/caf\xE9.txt",
                                       "/tmp/" + memo_bytes_as_latin1};
  // Answers from the set alone, so the results do not depend on the disk of the machine running
  // the test.
  const path_exists exists = [&](const std::string& path) { return files.contains(path); };
  struct {
    const char* what;
    // Order counts: "メモ.txt" joins "/tmp/会議" only because it comes straight after it, so three
    // items give two paths.
    std::vector<std::string> items;
    std::vector<std::string> paths;
  } cases[] = {
      {"plain paths stay", {"/tmp/a.txt", "/tmp/b.csv"}, {"/tmp/a.txt", "/tmp/b.csv"}},
      {"a name written with %XX", {"/var/" + memo_bytes_as_latin1 + ".txt"}, {"/var/メモ.txt"}},
      {"a name the source wrote as UTF-8", {"/tmp/メモ.txt"}, {"/tmp/メモ.txt"}},
      {"Latin-1 characters that are no UTF-8 stay", {"/tmp/caf\xC3\xA9.txt"}, {"/tmp/café.txt"}},
      {"a name that is not UTF-8, as its bytes",
       {"/tmp/" + report_as_latin1},
       {"/tmp/" + report_sjis}},
      {"a Latin-1 name, as its bytes where they name a file",
       {"/srv/caf\xC3\xA9.txt"},
       {"/srv/caf\xE9.txt"}},
      {"UTF-8 bytes, as the characters where they name a file",
       {"/tmp/" + memo_bytes_as_latin1},
       {"/tmp/" + memo_bytes_as_latin1}},
      {"file: forms of this host",
       {"file:/tmp/a.txt", "localhost/tmp/b.txt", "file://localhost/tmp/c.txt", "here/tmp/d.txt",
        "file:///tmp/e.txt"},
       {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt", "/tmp/d.txt", "/tmp/e.txt"}},
      {"another host stays, no path from the root",
       {"elsewhere/tmp/a.txt", "file://elsewhere/tmp/b.txt", "/tmp/c.txt"},
       {"elsewhere/tmp/a.txt", "file://elsewhere/tmp/b.txt", "/tmp/c.txt"}},
      {"a relative item stays relative", {"conf/sreadme.txt"}, {"conf/sreadme.txt"}},
      {"a blank the source did not quote",
       {"/tmp/会議", "メモ.txt", "/tmp/x.txt"},
       {"/tmp/会議 メモ.txt", "/tmp/x.txt"}},
      {"a URI after a path is no continuation",
       {"/tmp/a.txt", "https://example.invalid/b"},
       {"/tmp/a.txt", "https://example.invalid/b"}},
      {"comment lines are skipped up to the next path",
       {"#", "made", "by", "/tmp/a.txt", "#/tmp/b.txt", "file:///tmp/c.txt", "#x"},
       {"/tmp/a.txt", "/tmp/c.txt"}},
      {"only comments", {"#a", "b"}, {}},
  };
  for (const auto& c : cases) {
    // With "here" as this host, "here/tmp/d.txt" loses its first four characters, while
    // "elsewhere/tmp/a.txt" stays whole.
    EXPECT_EQ(paths_from_dropped_uris(c.items, "here", exists), c.paths) << c.what;
  }
}

}  // namespace
}  // namespace tessaly
