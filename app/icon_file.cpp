/*
 * Turns the bytes of a .ico file into a list of images and words the outcome as one line.
 * read_default_icon reads the file within a size bound and hands the bytes to parse_icon_file,
 * which walks the directory and sends an entry to read_png or read_dib by its first eight bytes.
 * An entry that cannot be read is dropped, and parsing fails when no image is left. The byte
 * readers below do no bounds checks, so the sizes are checked before they are called.
 */
#include "app/icon_file.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "documents/file_io.h"

namespace tessaly {
namespace {

constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};
constexpr int max_side = 256;
// An icon directory of 65535 images of 256 x 256 pixels stays far below
// this; anything larger is no icon file.
constexpr std::uint64_t max_icon_bytes = 64 * 1024 * 1024;

// Little-endian: bytes 01 02 give 0x0201 = 513. The casts matter where char is signed: a byte of
// 0x80 or more would otherwise extend its sign into the upper bits.
std::uint32_t u16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
// PNG stores its numbers with the high byte first: 00 00 01 00 is 256.
std::uint32_t u32_big_endian(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::optional<icon_image> read_png(std::string_view data) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (data.size() < 24 || data.substr(12, 4) != "IHDR") return std::nullopt;
  // The width lies at 16: 8 bytes of signature, 4 of chunk length, 4 of chunk type.
  std::uint32_t w = u32_big_endian(data, 16), h = u32_big_endian(data, 20);
  if (w < 1 || w > max_side || h < 1 || h > max_side) return std::nullopt;
  icon_image image;
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  // The whole entry is copied, so the image does not depend on the caller's buffer. rgba stays
  // empty, which marks the image as PNG.
  image.png = std::string(data);
  return image;
}

// A DIB as icon files hold it: a BITMAPINFOHEADER whose height counts the
// colour rows and the transparency mask rows, a palette for up to 8 bits per
// pixel, the colour rows from the bottom, then the 1-bit mask rows (1 means
// transparent).
std::optional<icon_image> read_dib(std::string_view data) {
  // Covers the fixed fields read below, the last of which ends at byte 36.
  if (data.size() < 40) return std::nullopt;
  std::uint32_t header_size = u32(data, 0);
  auto width = static_cast<std::int32_t>(u32(data, 4));
  auto double_height = static_cast<std::int32_t>(u32(data, 8));
  std::uint32_t bits = u16(data, 14);
  std::uint32_t compression = u32(data, 16);
  std::uint32_t colours_used = u32(data, 32);
  if (header_size < 40 || header_size > data.size()) return std::nullopt;
  // Read as signed, so a negative width or height is refused here. The limits also keep the size
  // products below small.
  if (width < 1 || width > max_side || double_height < 2 || double_height > 2 * max_side ||
      double_height % 2 != 0) {
    return std::nullopt;
  }
  // BI_RGB, or BI_BITFIELDS with the usual masks for 32 bits.
  if (compression != 0 && !(compression == 3 && bits == 32)) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  const int w = width, h = double_height / 2;

  std::size_t at = header_size;
  if (compression == 3) at += 12;  // three colour masks follow a 40-byte header
  std::size_t palette_size = 0;
  if (bits <= 8) {
    // A count of 0 means a full palette, 16 entries at 4 bits. A count above what the index bits
    // can address is refused.
    palette_size = colours_used != 0 ? colours_used : (1u << bits);
    if (palette_size > (1u << bits)) return std::nullopt;
  }
  const std::size_t palette_at = at;
  at += palette_size * 4;
  // Rows are padded to whole 4-byte units: 2 pixels of 24 bits are 48 bits, (48 + 31) / 32 = 2
  // units, so 8 bytes.
  const std::size_t colour_stride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
  const std::size_t mask_stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  const std::size_t colour_at = at;
  const std::size_t mask_at = colour_at + colour_stride * h;
  // Some writers leave out the mask of 32-bit images, whose alpha suffices.
  const bool has_mask = mask_at + mask_stride * h <= data.size();
  // mask_at is also the end of the colour rows, so this one check covers the palette and colour
  // reads in the loop below.
  if (mask_at > data.size() || (!has_mask && bits != 32)) return std::nullopt;

  icon_image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  bool any_alpha = false;
  for (int y = 0; y < h; ++y) {
    // The file's first row is the bottom one: with h = 2, y = 0 reads the second stored row.
    const std::size_t row = colour_at + colour_stride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      unsigned char* px = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      std::size_t index = 0;
      switch (bits) {
        // Stored as B, G, R, A and swapped to R, G, B, A. The continue goes on with the next x and
        // so skips the palette lookup after the switch.
        case 32: {
          const std::size_t p = row + x * 4;
          px[0] = data[p + 2], px[1] = data[p + 1], px[2] = data[p], px[3] = data[p + 3];
          any_alpha = any_alpha || px[3] != 0;
          continue;
        }
        case 24: {
          const std::size_t p = row + x * 3;
          px[0] = data[p + 2], px[1] = data[p + 1], px[2] = data[p], px[3] = 255;
          continue;
        }
        case 8:
          index = static_cast<unsigned char>(data[row + x]);
          break;
        case 4:
          // The left pixel is in the high four bits: byte 0x01 gives index 0, then 1.
          index = static_cast<unsigned char>(data[row + x / 2]) >> (x % 2 == 0 ? 4 : 0) & 0xF;
          break;
        case 1:
          // The leftmost pixel is the highest bit: byte 0x40 gives 0, 1, then zeros.
          index = static_cast<unsigned char>(data[row + x / 8]) >> (7 - x % 8) & 1;
          break;
      }
      // A palette may be shorter than the index range: with one entry at 8 bits, index 1 would
      // read past it into the colour rows. One such pixel refuses the whole image.
      if (index >= palette_size) return std::nullopt;
      const std::size_t p = palette_at + index * 4;
      px[0] = data[p + 2], px[1] = data[p + 1], px[2] = data[p], px[3] = 255;
    }
  }
  // The mask decides transparency unless a 32-bit image carries real alpha.
  if (has_mask && !(bits == 32 && any_alpha)) {
    for (int y = 0; y < h; ++y) {
      const std::size_t row = mask_at + mask_stride * (h - 1 - y);
      for (int x = 0; x < w; ++x) {
        // Same bit order as 1-bit colour. The mask replaces the alpha set above, so a 32-bit image
        // with all alpha 0 becomes visible where its mask is clear.
        bool transparent = static_cast<unsigned char>(data[row + x / 8]) >> (7 - x % 8) & 1;
        image.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = transparent ? 0 : 255;
      }
    }
  }
  return image;
}

}  // namespace

std::variant<std::vector<icon_image>, icon_failure> parse_icon_file(std::string_view bytes) {
  // ICONDIR: reserved 0, type 1 (icon), entry count; then 16 bytes per entry.
  if (bytes.size() < 6 || u16(bytes, 0) != 0 || u16(bytes, 2) != 1)
    return icon_failure::not_an_icon;
  const std::size_t count = u16(bytes, 4);
  // The whole directory must be present before an entry is read: one entry needs 22 bytes.
  if (count == 0 || bytes.size() < 6 + 16 * count) return icon_failure::not_an_icon;

  std::vector<icon_image> images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    // The entry's own width, height and depth are not used; the image's header decides.
    const std::size_t size = u32(bytes, entry + 8), offset = u32(bytes, entry + 12);
    // The offset is tested first, so that the subtraction cannot wrap below zero.
    if (offset > bytes.size() || size > bytes.size() - offset) continue;
    std::string_view data = bytes.substr(offset, size);
    // Data shorter than the signature does not match it and goes to read_dib, which refuses
    // anything under 40 bytes.
    std::optional<icon_image> image =
        data.substr(0, png_signature.size()) == png_signature ? read_png(data) : read_dib(data);
    if (image) images.push_back(std::move(*image));
  }
  if (images.empty()) return icon_failure::no_usable_image;
  return images;
}

default_icon read_default_icon(const std::string& path) {
  const read_result file = read_whole_file(path, max_icon_bytes);
  if (file.status != read_status::ok) {
    return {{default_icon_outcome::cannot_read, file.system_error}, {}};
  }
  auto parsed = parse_icon_file(file.bytes);
  if (auto* failure = std::get_if<icon_failure>(&parsed)) {
    return {{*failure == icon_failure::not_an_icon ? default_icon_outcome::not_an_icon
                                                   : default_icon_outcome::no_usable_image},
            {}};
  }
  return {{default_icon_outcome::set}, std::get<std::vector<icon_image>>(std::move(parsed))};
}

std::string describe(const default_icon_result& result, const std::string& path) {
  switch (result.outcome) {
    case default_icon_outcome::set:
      return path + ": icon set";
    case default_icon_outcome::cannot_read:
      // An errno of 0 names no error, so a fixed wording stands in for strerror.
      return path + ": the icon file cannot be read (" +
             (result.system_error != 0 ? std::strerror(result.system_error) : "read error") + ")";
    case default_icon_outcome::not_an_icon:
      return path + ": not a Windows icon file";
    case default_icon_outcome::no_usable_image:
      return path + ": the icon file holds no image that can be read";
  }
  // Reached only with a value outside the enumeration, as each case returns.
  return path + ": icon failure";
}

}  // namespace tessaly
