/*
 * Turns icon images into Tk photos and hands them all to a single wm iconphoto call. An image with
 * PNG bytes goes through Tk's decoder; any other becomes a blank photo that is filled from its
 * RGBA pixels.
 */
#include "gui/default_icon.h"

#include <tk.h>

#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

// A photo image holding `image`, or an empty name when Tk cannot take it.
std::string make_photo(Tcl_Interp* interp, const icon_image& image) {
  if (!image.png.empty()) {
    // Tk's own PNG decoder reads the entry's bytes directly.
    tcl::obj data(Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(image.png.data()),
                                      static_cast<int>(image.png.size())));
    tcl::result r =
        tcl::call(interp, {"image", "create", "photo", "-format", "png", "-data", data});
    return r.ok() ? r.text : std::string();
  }
  tcl::result r = tcl::call(
      interp, {"image", "create", "photo", "-width", image.width, "-height", image.height});
  if (!r.ok()) return {};
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, r.text.c_str());
  if (photo == nullptr) return {};
  Tk_PhotoImageBlock block{};
  block.pixelPtr = const_cast<unsigned char*>(image.rgba.data());
  block.width = image.width;
  block.height = image.height;
  // Bytes from one row to the next: rows follow each other without padding, so a width of 32 gives
  // 128. rgba must hold pitch * height bytes.
  block.pitch = image.width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  // COMPOSITE_SET replaces the photo's pixels, transparency included, instead of blending with
  // them.
  if (Tk_PhotoPutBlock(interp, photo, &block, 0, 0, image.width, image.height,
                       TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
    tcl::run(interp, {"image", "delete", r.text});
    return {};
  }
  return r.text;
}

}  // namespace

default_icon_result set_default_icon(Tcl_Interp* interp, const std::vector<icon_image>& images) {
  std::vector<tcl::obj> words{"wm", "iconphoto", ".", "-default"};
  std::vector<std::string> photos;
  for (const icon_image& image : images) {
    std::string name = make_photo(interp, image);
    // One unusable image is passed over, and the rest still make an icon.
    if (name.empty()) continue;
    photos.push_back(name);
    words.emplace_back(name);
  }
  if (photos.empty()) return {default_icon_outcome::no_usable_image};
  if (!tcl::call(interp, words).ok()) {
    // Photos stay in the interpreter until deleted by name, so those of a refused call are removed
    // here.
    for (const std::string& name : photos) tcl::run(interp, {"image", "delete", name});
    return {default_icon_outcome::no_usable_image};
  }
  return {default_icon_outcome::set};
}

}  // namespace tessaly
