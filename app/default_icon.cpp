/*
 * Turns an icon file into Tk's default window icon in two stages. The first reads and parses the
 * file without touching Tk, and the second makes a photo from each parsed image and passes all
 * their names to one "wm iconphoto" command. An image that Tk refuses is skipped, so the call
 * succeeds as long as one photo is made and the command accepts the list.
 */
#include "app/default_icon.h"

#include <tk.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <variant>

#include "app/tcl_layer.h"

namespace tessaly {
namespace {

bool read_bytes(const std::string& path, std::string& out, int& error) {
  // Cleared so that an older error is not reported for this file; 0 later reads as "read error".
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = errno;
    return false;
  }
  std::ostringstream content;
  // An empty file sets failbit on content, not badbit on in, so it passes as a successful read of
  // no bytes and the parser judges it.
  content << in.rdbuf();
  if (in.bad()) {
    error = errno;
    return false;
  }
  out = std::move(content).str();
  return true;
}

// A photo image holding `image`, or an empty name when Tk cannot take it.
std::string make_photo(Tcl_Interp* interp, const icon_image& image) {
  // PNG bytes take precedence; without them the image is built from its rgba pixels.
  if (!image.png.empty()) {
    // Tk's own PNG decoder reads the entry's bytes directly.
    tcl::obj data(Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(image.png.data()),
                                      static_cast<int>(image.png.size())));
    tcl::result r = tcl::call(interp, {"image", "create", "photo", "-format", "png", "-data", data});
    return r.ok() ? r.text : std::string();
  }
  tcl::result r = tcl::call(interp, {"image", "create", "photo", "-width", image.width,
                                     "-height", image.height});
  if (!r.ok()) return {};
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, r.text.c_str());
  if (photo == nullptr) return {};
  Tk_PhotoImageBlock block{};
  // The cast only satisfies Tk's non-const field; Tk copies the pixels from the block.
  block.pixelPtr = const_cast<unsigned char*>(image.rgba.data());
  block.width = image.width;
  block.height = image.height;
  // Bytes from one row to the next, with no padding: a width of 16 gives 64.
  block.pitch = image.width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  if (Tk_PhotoPutBlock(interp, photo, &block, 0, 0, image.width, image.height,
                       TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
    // The photo already exists in the interpreter, so it is deleted when its pixels cannot be
    // stored.
    tcl::call(interp, {"image", "delete", r.text});
    return {};
  }
  return r.text;
}

}  // namespace

default_icon read_default_icon(const std::string& path) {
  std::string bytes;
  int error = 0;
  if (!read_bytes(path, bytes, error)) return {{default_icon_outcome::cannot_read, error}, {}};
  auto parsed = parse_icon_file(bytes);
  if (auto* failure = std::get_if<icon_failure>(&parsed)) {
    return {{*failure == icon_failure::not_an_icon ? default_icon_outcome::not_an_icon
                                                   : default_icon_outcome::no_usable_image},
            {}};
  }
  return {{default_icon_outcome::set}, std::get<std::vector<icon_image>>(std::move(parsed))};
}

default_icon_result set_default_icon(Tcl_Interp* interp, const std::vector<icon_image>& images) {
  std::vector<tcl::obj> words{"wm", "iconphoto", ".", "-default"};
  std::vector<std::string> photos;
  for (const icon_image& image : images) {
    std::string name = make_photo(interp, image);
    if (name.empty()) continue;
    photos.push_back(name);
    words.emplace_back(name);
  }
  // Without a photo the command would lack its image arguments, so it is not run.
  if (photos.empty()) return {default_icon_outcome::no_usable_image};
  if (!tcl::call(interp, words).ok()) {
    // The names are lost on return, so a refused command must delete its photos here.
    for (const std::string& name : photos) tcl::call(interp, {"image", "delete", name});
    return {default_icon_outcome::no_usable_image};
  }
  return {default_icon_outcome::set};
}

std::string describe(const default_icon_result& result, const std::string& path) {
  switch (result.outcome) {
    case default_icon_outcome::set:
      return path + ": icon set";
    case default_icon_outcome::cannot_read:
      return path + ": the icon file cannot be read (" +
             (result.system_error != 0 ? std::strerror(result.system_error) : "read error") + ")";
    case default_icon_outcome::not_an_icon:
      return path + ": not a Windows icon file";
    case default_icon_outcome::no_usable_image:
      return path + ": the icon file holds no image that can be read";
  }
  return path + ": icon failure";
}

}  // namespace tessaly
