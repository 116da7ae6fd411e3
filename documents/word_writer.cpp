// Writing a new Word document from the built-in blank template.
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cipher/utf8.h"
#include "documents/file_io.h"
#include "documents/word_document.h"

namespace tessaly {
namespace {

// The blank template. A4 portrait with the margins that Japanese word
// processors use, one default paragraph style, and MS Mincho (present on
// every Japanese Windows, and mapped to a Mincho face elsewhere) so that
// Japanese text shows in every script slot.
constexpr std::string_view xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

constexpr std::string_view content_types_xml =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

constexpr std::string_view package_relationships_xml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
    "core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "extended-properties\" Target=\"docProps/app.xml\"/>"
    "</Relationships>";

constexpr std::string_view document_relationships_xml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
    "Target=\"settings.xml\"/>"
    "</Relationships>";

constexpr std::string_view main_namespace =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

constexpr std::string_view document_start = "<w:document ";
constexpr std::string_view body_start = "><w:body>";
constexpr std::string_view document_end =
    "<w:sectPr>"
    "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1985\" w:right=\"1701\" w:bottom=\"1701\" w:left=\"1701\" "
    "w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
    "<w:cols w:space=\"425\"/>"
    "<w:docGrid w:type=\"lines\" w:linePitch=\"360\"/>"
    "</w:sectPr></w:body></w:document>";

constexpr std::string_view styles_xml_rest =
    "><w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"ＭＳ 明朝\" w:eastAsia=\"ＭＳ 明朝\" w:hAnsi=\"ＭＳ 明朝\" "
    "w:cs=\"ＭＳ 明朝\"/>"
    "<w:kern w:val=\"2\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"22\"/>"
    "<w:lang w:val=\"en-US\" w:eastAsia=\"ja-JP\" w:bidi=\"ar-SA\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
    "<w:name w:val=\"Normal\"/><w:qFormat/>"
    "<w:pPr><w:widowControl w:val=\"0\"/><w:jc w:val=\"both\"/></w:pPr></w:style>"
    "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
    "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/>"
    "<w:semiHidden/><w:unhideWhenUsed/></w:style>"
    "</w:styles>";

constexpr std::string_view settings_xml_rest =
    "><w:defaultTabStop w:val=\"840\"/>"
    "<w:characterSpacingControl w:val=\"compressPunctuation\"/>"
    "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
    "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
    "</w:settings>";

constexpr std::string_view app_xml =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "extended-properties\">"
    "<Application>Tessaly</Application><DocSecurity>0</DocSecurity>"
    "</Properties>";

// "2024-03-05T14:07:09Z" for now, in UTC.
std::string utc_now_w3cdtf() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day ymd(day);
  const hh_mm_ss time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string core_xml() {
  const std::string now = utc_now_w3cdtf();
  return std::string(xml_declaration) +
         "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
         now +
         "</dcterms:created>"
         "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" +
         now +
         "</dcterms:modified>"
         "</cp:coreProperties>";
}

// The Char production of XML 1.0.
bool xml_can_carry(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends the paragraph for `text`; false when XML cannot carry it.
bool append_paragraph(std::string& xml, std::string_view text) {
  if (text.empty()) {
    xml += "<w:p/>";
    return true;
  }
  xml += "<w:p><w:r>";
  bool in_text = false;
  const auto close_text = [&] {
    if (in_text) xml += "</w:t>";
    in_text = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const utf8_character character = utf8_character_at(text, i);
    if (!character.well_formed || !xml_can_carry(character.code_point)) return false;
    i += character.length;
    const char32_t c = character.code_point;
    if (c == '\t') {
      close_text();
      xml += "<w:tab/>";
    } else if (c == '\n' || c == '\r') {
      close_text();
      xml += "<w:br/>";
    } else {
      if (!in_text) xml += "<w:t xml:space=\"preserve\">";
      in_text = true;
      switch (c) {
        case '&':
          xml += "&amp;";
          break;
        case '<':
          xml += "&lt;";
          break;
        case '>':
          xml += "&gt;";
          break;
        default:
          xml.append(text.substr(start, i - start));
      }
    }
  }
  close_text();
  xml += "</w:r></w:p>";
  return true;
}

// The main part, or the reason there is none.
struct main_part_xml {
  word_write_status status;
  std::string xml;
};

main_part_xml document_xml(const paragraph_list& paragraphs) {
  main_part_xml part{word_write_status::ok, std::string(xml_declaration)};
  std::string& xml = part.xml;
  xml += document_start;
  xml += main_namespace;
  xml += body_start;
  for (std::string_view text : paragraphs) {
    if (!append_paragraph(xml, text)) return {word_write_status::unrepresentable, {}};
    // Refused as soon as it is sure, before the part grows any further.
    if (xml.size() > main_part_limit) return {word_write_status::too_large, {}};
  }
  xml += document_end;
  if (xml.size() > main_part_limit) return {word_write_status::too_large, {}};
  return part;
}

std::string with_declaration(std::string_view root) {
  return std::string(xml_declaration) + std::string(root);
}

std::string main_namespace_part(std::string_view element, std::string_view rest) {
  return std::string(xml_declaration) + "<w:" + std::string(element) + " " +
         std::string(main_namespace) + std::string(rest);
}

struct part {
  const char* name;
  std::string bytes;
};

// Zips the parts in memory, [Content_Types].xml first as producers do.
std::optional<std::string> zip_parts(const std::vector<part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!target) return std::nullopt;
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  bool added = zip != nullptr;
  for (const part& p : parts) {
    if (!added) break;
    zip_source_t* source = zip_source_buffer(zip, p.bytes.data(), p.bytes.size(), 0);
    if (!source) {
      added = false;
    } else if (zip_file_add(zip, p.name, source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      added = false;
    }
  }
  if (!added || zip_close(zip) != 0) {
    if (zip) zip_discard(zip);
    zip_source_free(target);
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  zip_stat_t stat;
  if (zip_source_open(target) == 0) {
    if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
      std::string out(stat.size, '\0');
      if (zip_source_read(target, out.data(), out.size()) == static_cast<zip_int64_t>(out.size())) {
        bytes = std::move(out);
      }
    }
    zip_source_close(target);
  }
  zip_source_free(target);
  return bytes;
}

}  // namespace

word_write_status build_paragraphs_package(const paragraph_list& paragraphs,
                                           std::string& package_bytes) {
  package_bytes.clear();
  main_part_xml document = document_xml(paragraphs);
  if (document.status != word_write_status::ok) return document.status;
  const std::vector<part> parts = {
      {"[Content_Types].xml", with_declaration(content_types_xml)},
      {"_rels/.rels", with_declaration(package_relationships_xml)},
      {"word/document.xml", std::move(document.xml)},
      {"word/_rels/document.xml.rels", with_declaration(document_relationships_xml)},
      {"word/styles.xml", main_namespace_part("styles", styles_xml_rest)},
      {"word/settings.xml", main_namespace_part("settings", settings_xml_rest)},
      {"docProps/core.xml", core_xml()},
      {"docProps/app.xml", with_declaration(app_xml)},
  };
  std::optional<std::string> zipped = zip_parts(parts);
  if (!zipped) return word_write_status::write_failed;
  package_bytes = std::move(*zipped);
  return word_write_status::ok;
}

word_write_status write_paragraphs(const std::string& path, const paragraph_list& paragraphs) {
  std::string bytes;
  const word_write_status built = build_paragraphs_package(paragraphs, bytes);
  if (built != word_write_status::ok) return built;
  return write_file_atomically(path, bytes) ? word_write_status::ok
                                            : word_write_status::write_failed;
}

}  // namespace tessaly
