// Reading a Windows icon file (.ico): the directory and each image in it.
// PNG images are handed on as they are; DIB images are decoded to RGBA
// pixels here. Pure byte work: no Tk, any thread.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessaly {

// One image of an icon file.
struct icon_image {
  int width = 0;
  int height = 0;
  // PNG data when the entry holds a PNG image; empty for a DIB image.
  std::string png;
  // Decoded pixels of a DIB image: rows from the top, 4 bytes (R, G, B, A)
  // for each pixel; empty for a PNG image.
  std::vector<unsigned char> rgba;
};

enum class icon_failure {
  not_an_icon,      // no icon directory: wrong header, no entries, or cut short
  no_usable_image,  // a directory, but no entry holds an image that can be read
};

// Gives every image of the file that can be read, in directory order;
// entries that cannot be read are left out. Widths and heights lie in
// 1..256. A PNG entry is checked only for its signature and header: the
// caller's PNG decoder has the last word on it.
std::variant<std::vector<icon_image>, icon_failure> parse_icon_file(std::string_view bytes);

enum class default_icon_outcome {
  set,
  cannot_read,      // the file is missing or cannot be read
  not_an_icon,      // the bytes are no icon file
  no_usable_image,  // no image in it could be read
};

struct default_icon_result {
  default_icon_outcome outcome = default_icon_outcome::set;
  int system_error = 0;  // errno of a failed read
};

// The images of an icon file, read and checked but not yet handed to Tk.
struct default_icon {
  default_icon_result result;      // outcome `set` when the file is usable
  std::vector<icon_image> images;  // empty on failure
};

// Reads and parses `path`: cheap byte work, so that start-up can refuse an
// unusable icon before any window shows and hand it to Tk afterwards. Any
// thread.
default_icon read_default_icon(const std::string& path);

// One line naming the file and the reason, for stderr.
std::string describe(const default_icon_result& result, const std::string& path);

}  // namespace tessaly
