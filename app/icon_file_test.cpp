/*
 * Builds small icon files in memory and checks what parse_icon_file makes of them. row pads one
 * pixel row, dib puts a header and palette before such rows to make a 2 x 2 image, and icon_file
 * wraps entries in a directory. One test decodes valid images at the supported depths, one damages
 * single fields and expects a given failure, and the last parses the icon in the source tree's
 * conf folder.
 */
#include "app/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

// Low byte first, as the parser reads it: 513 is written as 01 02.
void put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// An icon file holding the given entries' bytes.
std::string icon_file(const std::vector<std::string>& entries) {
  std::string out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  // The first image follows the directory directly: at 22 with one entry, at 38 with two.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const std::string& e : entries) {
    out += std::string(4, '\0');  // width, height, colours, reserved: not trusted
    // Colour planes and bits per pixel. They are the same for all depths here, as the parser takes
    // the depth from the image's own header.
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(e.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(e.size());
  }
  for (const std::string& e : entries) out += e;
  return out;
}

// A 2 x 2 DIB entry: `rows` are the colour rows from the bottom, already
// padded; `mask_rows` the transparency rows from the bottom.
std::string dib(int bits, const std::vector<std::uint32_t>& palette, const std::string& rows,
                const std::string& mask_rows) {
  std::string out;
  put32(out, 40);
  put32(out, 2);
  // The height counts both parts: 2 colour rows and 2 mask rows.
  put32(out, 4);
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bits));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  // The palette count, at offset 32. At 8 bits or less an empty palette would write 0, which the
  // parser takes as a full one.
  put32(out, static_cast<std::uint32_t>(palette.size()));
  put32(out, 0);
  // The low byte goes first, so 0x00FF0000 is stored as 00 00 FF 00, which reads as B = 0, G = 0,
  // R = 255.
  for (std::uint32_t bgrx : palette) put32(out, bgrx);
  return out + rows + mask_rows;
}

// Pads to a multiple of 4 as DIB rows need: a 24-bit row of two pixels grows from 6 to 8 bytes, a
// mask row from 1 to 4.
std::string row(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  while (out.size() % 4 != 0) out += '\0';
  return out;
}

// Bottom row: mask bit of the left pixel set (transparent); top row clear.
const std::string mask = row({0x80}) + row({0x00});

using pixels = std::vector<unsigned char>;  // RGBA, rows from the top

TEST(IconFile, DecodesEveryDibDepth) {
  // Palette entries are B, G, R, 0 in memory.
  const std::vector<std::uint32_t> palette{0x00FF0000 /*red*/, 0x0000FF00 /*green*/};
  // From the top: green, red, then a transparent red and green. The bottom left pixel has alpha 0
  // because its mask bit is set.
  const pixels red_green_over_green_red{0,   255, 0, 255, 255, 0,   0, 255,
                                        255, 0,   0, 0,   0,   255, 0, 255};
  struct case_ {
    const char* name;
    std::string entry;
    pixels expected;
  };
  // The bottom row comes first in the data. At 1 bit, 0x40 holds indices 0, 1 (red, green) and
  // 0x80 holds 1, 0; at 4 bits, 0x01 and 0x10 hold the same indices. In the case with alpha, the
  // bottom left pixel keeps its 128 although the mask marks it transparent.
  const std::vector<case_> cases{
      {"1 bit", dib(1, palette, row({0x40}) + row({0x80}), mask), red_green_over_green_red},
      {"4 bits", dib(4, palette, row({0x01}) + row({0x10}), mask), red_green_over_green_red},
      {"8 bits", dib(8, palette, row({0, 1}) + row({1, 0}), mask), red_green_over_green_red},
      {"24 bits", dib(24, {}, row({0, 0, 255, 0, 255, 0}) + row({0, 255, 0, 0, 0, 255}), mask),
       red_green_over_green_red},
      // Real alpha wins over the mask.
      {"32 bits with alpha",
       dib(32, {}, row({0, 0, 255, 128, 0, 255, 0, 255}) + row({0, 255, 0, 10, 0, 0, 255, 0}),
           mask),
       {0, 255, 0, 10, 255, 0, 0, 0, 255, 0, 0, 128, 0, 255, 0, 255}},
      // All alpha 0: an old-style image whose mask gives transparency.
      {"32 bits without alpha",
       dib(32, {}, row({0, 0, 255, 0, 0, 255, 0, 0}) + row({0, 255, 0, 0, 0, 0, 255, 0}), mask),
       red_green_over_green_red},
      {"32 bits, mask left out",
       dib(32, {}, row({0, 0, 255, 9, 0, 255, 0, 9}) + row({0, 255, 0, 9, 0, 0, 255, 9}), ""),
       {0, 255, 0, 9, 255, 0, 0, 9, 255, 0, 0, 9, 0, 255, 0, 9}},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_icon_file(icon_file({c.entry}));
    // Must stop the test on failure: std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<std::vector<icon_image>>(parsed));
    const auto& images = std::get<std::vector<icon_image>>(parsed);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 2);
    EXPECT_EQ(images[0].height, 2);
    EXPECT_TRUE(images[0].png.empty());
    EXPECT_EQ(images[0].rgba, c.expected);
  }
}

TEST(IconFile, RefusesWhatIsNoIcon) {
  const std::string good =
      dib(24, {}, row({0, 0, 255, 0, 255, 0}) + row({0, 255, 0, 0, 0, 255}), mask);
  std::string cursor = icon_file({good});
  cursor[2] = 2;  // type 2 is a cursor file
  std::string bad_offset = icon_file({good});
  // The entry starts at 6 and its offset field at 18. The low byte changes from 22 to 127, while
  // the file has 22 + 64 = 86 bytes.
  bad_offset[18] = '\x7F';  // offset far beyond the end
  // One palette entry, but the pixels also use index 1.
  std::string palette_index_out_of_range = dib(8, {0x00FF0000}, row({0, 1}) + row({1, 0}), mask);
  std::string huge = good;
  // The two low bytes of the width: 0x0201 is 513.
  huge[4] = 0x01, huge[5] = 0x02;  // width 513
  struct case_ {
    const char* name;
    std::string bytes;
    icon_failure expected;
  };
  // The image cut to 50 bytes keeps its header and 10 of its 16 colour bytes, so its rows run past
  // the entry's end. The directory cut to 12 bytes is shorter than the 22 that one entry needs.
  const std::vector<case_> cases{
      {"empty file", "", icon_failure::not_an_icon},
      {"a PNG file", "\x89PNG\r\n\x1a\n0000000000000000", icon_failure::not_an_icon},
      {"a cursor file", cursor, icon_failure::not_an_icon},
      {"no entries", icon_file({}), icon_failure::not_an_icon},
      {"directory cut short", icon_file({good}).substr(0, 12), icon_failure::not_an_icon},
      {"entry beyond the end", bad_offset, icon_failure::no_usable_image},
      {"image cut short", icon_file({good.substr(0, 50)}), icon_failure::no_usable_image},
      {"palette index out of range", icon_file({palette_index_out_of_range}),
       icon_failure::no_usable_image},
      {"wider than 256", icon_file({huge}), icon_failure::no_usable_image},
      {"PNG without header", icon_file({std::string("\x89PNG\r\n\x1a\n", 8) + "junk"}),
       icon_failure::no_usable_image},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_icon_file(c.bytes);
    ASSERT_TRUE(std::holds_alternative<icon_failure>(parsed));
    EXPECT_EQ(std::get<icon_failure>(parsed), c.expected);
  }
  // One bad entry beside a good one only drops that entry.
  auto mixed = parse_icon_file(icon_file({good.substr(0, 50), good}));
  // The directory gives the cut entry its real length, so the good one is still found at its own
  // offset.
  ASSERT_TRUE(std::holds_alternative<std::vector<icon_image>>(mixed));
  EXPECT_EQ(std::get<std::vector<icon_image>>(mixed).size(), 1u);
}

TEST(IconFile, ShippedIconHoldsFourSizes) {
  auto parsed = parse_icon_file(testing::read_bytes(TESSALY_SOURCE_DIR "/conf/favicon.ico"));
  ASSERT_TRUE(std::holds_alternative<std::vector<icon_image>>(parsed));
  const auto& images = std::get<std::vector<icon_image>>(parsed);
  std::vector<int> sizes;
  for (const icon_image& image : images) {
    // The middle pixel below is computed from the width alone, which relies on square images.
    EXPECT_EQ(image.width, image.height);
    sizes.push_back(image.width);
    if (image.png.empty()) {
      // Rounded corners are transparent, the middle is opaque.
      const std::size_t w = image.width;
      // Byte 3 is the alpha of the top left pixel.
      EXPECT_EQ(image.rgba[3], 0) << image.width;
      // Row w / 2, column w / 2: for 48 pixels this is byte (24 * 48 + 24) * 4 + 3 = 4707.
      EXPECT_EQ(image.rgba[((w / 2) * w + w / 2) * 4 + 3], 255) << image.width;
    }
  }
  // Directory order, not sorted.
  EXPECT_EQ(sizes, (std::vector<int>{256, 48, 32, 16}));
  // The 256-pixel image is stored as PNG, so the pixel checks above passed over it.
  EXPECT_FALSE(images[0].png.empty());
}

}  // namespace
}  // namespace tessaly
