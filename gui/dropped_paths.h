// Paths as the X11 drop extension hands them over. It takes the drag
// source's list of URIs, decodes it as UTF-8, splits it at every blank and
// then turns each %XX into the character U+00XX. So a Japanese name arrives
// as one Latin-1 character per byte of its UTF-8 form, and a path with a
// blank that the source did not write as %20 arrives in pieces. Pure
// functions; any thread.
#pragma once

#include <string>
#include <vector>

namespace tessaly {

// The paths that the drag source meant:
// - an item made only of characters up to U+00FF whose bytes form UTF-8 is
//   read again as that UTF-8;
// - a leading "file:" (the extension takes off only "file://") goes, with a
//   host of "localhost";
// - an item that is neither a path from the root nor a URI continues the
//   path before it, after one blank.
// Any other text stays as it is.
std::vector<std::string> paths_from_dropped_uris(const std::vector<std::string>& items);

}  // namespace tessaly
