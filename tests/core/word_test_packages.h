// Packages for the Word tests and benchmarks: well-formed ones zipped with
// libzip, and hostile ones whose ZIP directory lies, written byte by byte
// (libzip always records true sizes). Test code only; any thread.
#pragma once

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaly::word_test {

inline constexpr std::string_view main_content_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

struct entry {
  std::string name;
  std::string bytes;
};

// A ZIP archive of `entries`, in order, deflated, made by libzip in memory.
inline std::string zip_entries(const std::vector<entry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  for (const entry& e : entries) {
    zip_source_t* source = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
    zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  zip_close(zip);
  std::string out;
  zip_stat_t stat;
  zip_source_open(target);
  zip_source_stat(target, &stat);
  out.resize(stat.size);
  zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  return out;
}

// The bytes of the entry `name` of a ZIP archive held in memory; nothing
// when the archive or the entry cannot be read.
inline std::optional<std::string> entry_bytes(std::string_view archive, const std::string& name) {
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, nullptr);
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  if (!zip) {
    zip_source_free(source);
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  zip_stat_t stat;
  if (zip_stat(zip, name.c_str(), 0, &stat) == 0) {
    if (zip_file_t* file = zip_fopen(zip, name.c_str(), 0)) {
      std::string out(stat.size, '\0');
      if (zip_fread(file, out.data(), out.size()) == static_cast<zip_int64_t>(out.size())) {
        bytes = std::move(out);
      }
      zip_fclose(file);
    }
  }
  zip_discard(zip);
  return bytes;
}

inline std::string content_types(std::string_view main_part_name, std::string_view type) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/" +
         std::string(main_part_name) + "\" ContentType=\"" + std::string(type) + "\"/></Types>";
}

inline std::string package_relationships(std::string_view target) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
         "2006/relationships/officeDocument\" Target=\"" +
         std::string(target) +
         "\"/>"
         "</Relationships>";
}

// The three entries of a minimal package around `main_part`.
inline std::vector<entry> minimal_entries(std::string main_part,
                                          std::string_view name = "word/document.xml",
                                          std::string_view type = main_content_type) {
  return {{"[Content_Types].xml", content_types(name, type)},
          {"_rels/.rels", package_relationships(name)},
          {std::string(name), std::move(main_part)}};
}

inline std::string minimal_package(std::string main_part) {
  return zip_entries(minimal_entries(std::move(main_part)));
}

// A main part of body paragraphs given as raw XML, prefix w.
inline std::string main_part_xml(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:body>" +
         std::string(body) + "</w:body></w:document>";
}

// --- Hand-written archives -------------------------------------------------

// CRC-32 as ZIP uses it; continue a running value by passing it back.
inline std::uint32_t crc32_of(std::string_view bytes, std::uint32_t running = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = running ^ 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes bits into bytes, least significant bit first, as deflate does.
class bit_writer {
 public:
  std::string bytes;
  int pending_bits() const { return count_; }
  void bit(unsigned b) {
    bits_ |= (b & 1u) << count_;
    if (++count_ == 8) {
      bytes += static_cast<char>(bits_);
      bits_ = 0;
      count_ = 0;
    }
  }
  void code(unsigned c, int length) {  // Huffman codes go most significant bit first
    for (int i = length - 1; i >= 0; --i) bit(c >> i);
  }
  void literal(unsigned char c) {  // the fixed literal codes
    if (c < 144)
      code(0x30 + c, 8);
    else
      code(0x190 + (c - 144), 9);
  }
  void repeat_258() {  // length 258 (symbol 285), distance 1
    code(0xC5, 8);
    code(0, 5);
  }
  void flush() {
    while (count_ != 0) bit(0);
  }

 private:
  unsigned bits_ = 0;
  int count_ = 0;
};

// A raw deflate stream (one block of fixed Huffman codes) that inflates to
// `prefix`, then `fill` repeated, then `suffix`: `inflated_size` bytes in all.
// Each 258 repeated bytes cost 13 bits, so a GiB takes about 7 MB.
inline std::string deflate_repeating(std::string_view prefix, char fill,
                                     std::uint64_t inflated_size, std::string_view suffix = {}) {
  bit_writer out;
  out.bit(1);  // last block
  out.bit(1);  // block type 1, fixed Huffman codes (least significant bit first)
  out.bit(0);
  for (unsigned char c : prefix) out.literal(c);
  std::uint64_t fills = inflated_size - prefix.size() - suffix.size();
  if (fills > 0) {
    out.literal(static_cast<unsigned char>(fill));
    --fills;
  }
  std::uint64_t repeats = fills / 258;
  // Eight repeats take 104 bits: once the writer is at a byte boundary, the
  // same 13 bytes follow for every eight repeats.
  while (repeats > 0 && out.pending_bits() != 0) {
    out.repeat_258();
    --repeats;
  }
  bit_writer eight;
  for (int i = 0; i < 8; ++i) eight.repeat_258();
  for (; repeats >= 8; repeats -= 8) out.bytes += eight.bytes;
  for (; repeats > 0; --repeats) out.repeat_258();
  for (std::uint64_t i = 0; i < fills % 258; ++i) out.literal(static_cast<unsigned char>(fill));
  for (unsigned char c : suffix) out.literal(c);
  out.code(0, 7);  // end of block
  out.flush();
  return out.bytes;
}

struct raw_entry {
  std::string name;
  std::string data;      // as stored in the archive
  std::uint16_t method;  // 0 stored, 8 deflated
  std::uint32_t crc;
  std::uint32_t declared_size;  // the inflated size that the directory gives
};

inline raw_entry stored(std::string name, std::string bytes) {
  const std::uint32_t crc = crc32_of(bytes);
  const auto size = static_cast<std::uint32_t>(bytes.size());
  return {std::move(name), std::move(bytes), 0, crc, size};
}

// A ZIP archive written field by field, so that the sizes can lie.
inline std::string raw_zip(const std::vector<raw_entry>& entries) {
  std::string out;
  const auto u16 = [&](std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto u32 = [&](std::string& s, std::uint32_t v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
  };
  std::string directory;
  for (const raw_entry& e : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    u32(out, 0x04034b50);
    u16(out, 20), u16(out, 0), u16(out, e.method), u16(out, 0), u16(out, 0x21);
    u32(out, e.crc), u32(out, static_cast<std::uint32_t>(e.data.size())), u32(out, e.declared_size);
    u16(out, static_cast<std::uint32_t>(e.name.size())), u16(out, 0);
    out += e.name;
    out += e.data;
    u32(directory, 0x02014b50);
    u16(directory, 20), u16(directory, 20), u16(directory, 0), u16(directory, e.method);
    u16(directory, 0), u16(directory, 0x21);
    u32(directory, e.crc), u32(directory, static_cast<std::uint32_t>(e.data.size()));
    u32(directory, e.declared_size);
    u16(directory, static_cast<std::uint32_t>(e.name.size())), u16(directory, 0), u16(directory, 0);
    u16(directory, 0), u16(directory, 0), u32(directory, 0), u32(directory, offset);
    directory += e.name;
  }
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out += directory;
  u32(out, 0x06054b50);
  u16(out, 0), u16(out, 0);
  u16(out, static_cast<std::uint32_t>(entries.size())),
      u16(out, static_cast<std::uint32_t>(entries.size()));
  u32(out, static_cast<std::uint32_t>(directory.size())), u32(out, directory_offset);
  u16(out, 0);
  return out;
}

// A package whose main part is one paragraph of 'a' that inflates to
// `inflated_size` bytes while the directory gives `declared_size`.
inline std::string zip_bomb_package(std::uint64_t inflated_size, std::uint32_t declared_size) {
  const std::string prefix =
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:body><w:p><w:r><w:t>";
  const std::string suffix = "</w:t></w:r></w:p></w:body></w:document>";
  // The true checksum where the part is within the reader's bound (a part
  // past it is refused before its end, so its checksum is never looked at).
  std::uint32_t crc = 0;
  if (inflated_size <= (std::uint64_t{64} << 20)) {
    crc = crc32_of(prefix);
    const std::string fill(64 * 1024, 'a');
    for (std::uint64_t left = inflated_size - prefix.size() - suffix.size(); left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, fill.size()));
      crc = crc32_of(std::string_view(fill).substr(0, n), crc);
      left -= n;
    }
    crc = crc32_of(suffix, crc);
  }
  return raw_zip({
      stored("[Content_Types].xml", content_types("word/document.xml", main_content_type)),
      stored("_rels/.rels", package_relationships("word/document.xml")),
      {"word/document.xml", deflate_repeating(prefix, 'a', inflated_size, suffix), 8, crc,
       declared_size},
  });
}

// Entities nested ten deep, ten references each: 10^10 copies of "lol".
inline std::string billion_laughs_main_part() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE w:document [\n<!ENTITY lol0 \"lol\">\n";
  for (int i = 1; i <= 10; ++i) {
    xml += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&lol" + std::to_string(i - 1) + ";";
    xml += "\">\n";
  }
  xml +=
      "]>\n<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:body><w:p><w:r><w:t>&lol10;</w:t></w:r></w:p></w:body></w:document>";
  return xml;
}

}  // namespace tessaly::word_test
