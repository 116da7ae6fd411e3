// Paths as the X11 drop extension hands them over. It takes the drag
// source's list of URIs, decodes it as UTF-8, splits it at every blank and
// then turns each %XX into the character U+00XX. So a Japanese name arrives
// as one Latin-1 character per byte of its UTF-8 form (or of its Shift_JIS
// form, for a name that is not UTF-8), and a path with a blank that the
// source did not write as %20 arrives in pieces. Pure functions; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// Whether a path names an existing file; the drop code passes the file
// system's answer.
using path_exists = std::function<bool(const std::string& path)>;

// The paths that the drag source meant:
// - a leading "file:" (the extension takes off only "file://") goes, with a
//   host of "localhost" or `this_host`; another host stays, so that the item
//   is no path from the root;
// - an item that begins with '#' begins a comment line of the list, which
//   is skipped up to the next path from the root;
// - an item that is neither a path from the root nor a URI continues the
//   path before it, after one blank;
// - a path made only of characters up to U+00FF, some above U+007F, is
//   read as the bytes they stand for when that names an existing file, else
//   as it is when that does; when neither does, as those bytes if they form
//   UTF-8.
// Any other text stays as it is: what is not a path from the root names no
// file for the flows (gui/handed_files.h), which refuse it.
std::vector<std::string> paths_from_dropped_uris(const std::vector<std::string>& items,
                                                 std::string_view this_host,
                                                 const path_exists& exists);

}  // namespace tessaly
