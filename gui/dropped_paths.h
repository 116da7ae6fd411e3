// Paths as the X11 drop extension hands them over. It takes each file's URI
// from the drag source, decodes the list as UTF-8 and then turns every %XX
// into the character U+00XX, so a Japanese name arrives as one Latin-1
// character per byte of its UTF-8 form. Pure functions; any thread.
#pragma once

#include <string>

namespace tessaly {

// The path that the drag source meant: a text made only of characters up to
// U+00FF whose bytes form UTF-8 is read again as that UTF-8; a leading
// "file:" (the extension takes off only "file://") goes, with a host of
// "localhost". Any other text stays as it is.
std::string path_from_dropped_uri(const std::string& utf8);

}  // namespace tessaly
