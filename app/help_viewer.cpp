#include "app/help_viewer.h"

#include <cstdio>

#include "app/display_scale.h"
#include "app/tcl_layer.h"

namespace tessaly {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The whole file, or nullopt when it cannot be opened or read (a folder,
// for instance, opens but does not read).
std::optional<std::string> read_bytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string content;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return content;
}

int g_viewer_count = 0;  // names the viewer windows .help1, .help2, ...

}  // namespace

help_viewer manual_viewer() { return {"conf/sreadme.txt", {700, 600}, {10, 10}, "操作方法"}; }
help_viewer text_editor_viewer() {
  return {"conf/stexteditor.txt", {800, 600}, {10, 10}, "テキストエディタ使用上の注意"};
}

std::string help_text_from_bytes(const std::string& bytes) {
  if (!valid_utf8(bytes)) return {};
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      text += bytes[i];
      continue;
    }
    text += '\n';
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  return text;
}

std::optional<std::string> open_help_viewer(Tcl_Interp* interp, const help_viewer& viewer) {
  std::optional<std::string> bytes = read_bytes(viewer.path);
  if (!bytes) return std::nullopt;

  std::string window;
  do {
    window = ".help" + std::to_string(++g_viewer_count);
  } while (tcl::call(interp, {"winfo", "exists", window}).text == "1");
  const std::string frame = window + ".st";
  const std::string text = frame + ".text";
  const std::string bar = frame + ".vbar";

  tcl::call(interp, {"toplevel", window});
  place_at(interp, window, viewer.size, viewer.at);
  tcl::call(interp, {"wm", "title", window, viewer.title});
  // The scrolled text: a frame holding the scroll bar at its right and the
  // text area. It asks for 800 characters by 600 lines, far more than the
  // window gives, so the packer cuts it to the window at any size.
  tcl::call(interp, {"frame", frame});
  tcl::call(interp, {"scrollbar", bar, "-command", tcl::list({text, "yview"})});
  tcl::call(interp, {"text", text, "-width", 800, "-height", 600, "-wrap", "char",
                     "-yscrollcommand", tcl::list({bar, "set"})});
  tcl::call(interp, {"pack", bar, "-side", "right", "-fill", "y"});
  tcl::call(interp, {"pack", text, "-side", "left", "-fill", "both", "-expand", 1});
  tcl::call(interp, {"pack", frame});
  tcl::call(interp, {text, "insert", "1.0", help_text_from_bytes(*bytes)});
  tcl::call(interp, {text, "configure", "-state", "disabled"});
  // A window manager puts a new window on top; without one the X server
  // would leave it below earlier viewers.
  tcl::call(interp, {"raise", window});
  return window;
}

}  // namespace tessaly
