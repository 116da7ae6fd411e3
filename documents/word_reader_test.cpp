#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/native_paths.h"
#include "documents/word_document.h"
#include "documents/word_xml.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

namespace wt = word_test;
using status = word_read_status;

std::string fixture_path(const std::string& name) {
  return std::string(TESSALY_SOURCE_DIR) + "/tests/fixtures/word/" + name;
}

std::string fixture_bytes(const std::string& name) {
  std::ifstream in(fixture_path(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Fixtures saved by a word processor (tests/fixtures/word/make_fixtures.sh).
TEST(WordReader, ReadsTheBodyParagraphsOfDocumentsFromAWordProcessor) {
  struct Case {
    const char* file;
    paragraph_list expected;
  };
  const Case cases[] = {
      {"mixed.docx",
       {
           "Title",                     // heading style
           "Plain bold and red words",  // runs with direct formatting, joined
           "",                          // empty paragraph
           "a\tb\nc",                   // tab and line break
           "  spaced  ",                // spaces kept at both ends
           "see  here",                 // the hyperlink's runs are not read
           "",                          // a paragraph that is only a hyperlink
                                        // (the table's cells are not body paragraphs)
           "noted",                     // the footnote's text is not read
           "",                          // a paragraph holding only a picture
           "boxed\n",                   // page break; the text box is not read
           "after a page break",
           "page 2 field",  // a field: its result runs, not its code
           "",
           "last",
       }},  // header and footer are not read
      {"japanese.docx",
       {
           "会議の議事録",
           "日時\t３月５日（火）\n場所\t第一会議室",
           "",
           "　全角の空白で始まる段落",
           "①＆②は<記号>です😀",
       }},
      {"only_table.docx", {""}},
      {"from_html.docx",
       {"Heading", "First paragraph with .", "list item", "Line one\nLine two", "End"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const word_read_result from_file = read_paragraphs(fixture_path(c.file));
    ASSERT_EQ(from_file.status, status::ok);
    EXPECT_EQ(from_file.paragraphs, c.expected);
    const word_read_result from_bytes = read_paragraphs_from_package(fixture_bytes(c.file));
    EXPECT_EQ(from_bytes.status, status::ok);
    EXPECT_EQ(from_bytes.paragraphs, c.expected);
  }
}

TEST(WordReader, ReadsOnlyDirectRunsOfBodyParagraphs) {
  struct Case {
    const char* what;
    std::string body;
    paragraph_list expected;
  };
  const Case cases[] = {
      {"runs joined in order",
       "<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:t>cd</w:t></w:r></w:p>",
       {"abcd"}},
      {"tab, breaks of every type, carriage return",
       "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br w:type=\"page\"/>"
       "<w:br w:type=\"column\"/><w:cr/><w:t>d</w:t></w:r></w:p>",
       {"a\tb\nc\n\n\nd"}},
      {"spaces kept with or without xml:space",
       "<w:p><w:r><w:t xml:space=\"preserve\">  a </w:t><w:t> b  </w:t></w:r></w:p>",
       {"  a  b  "}},
      {"references, CDATA and a character that needs four bytes",
       "<w:p><w:r><w:t>&amp;&lt;&gt;&quot;&apos;&#x3042;&#12354;<![CDATA[<x>&amp;]]>😀</w:t></w:r></"
       "w:p>",
       {"&<>\"'ああ<x>&amp;😀"}},
      {"nothing from run content other than text, tabs and breaks",
       "<w:p><w:r><w:rPr><w:b/></w:rPr><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>"
       "<w:softHyphen/><w:noBreakHyphen/><w:instrText> PAGE </w:instrText>"
       "<w:delText>gone</w:delText><w:footnoteReference w:id=\"1\"/><w:drawing/>"
       "<w:t>kept</w:t></w:r></w:p>",
       {"kept"}},
      {"tab stops of the paragraph properties are no tabs",
       "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"840\"/></w:tabs></w:pPr>"
       "<w:r><w:t>x</w:t></w:r></w:p>",
       {"x"}},
      {"runs nested in other elements are not read",
       "<w:p><w:r><w:t>a</w:t></w:r>"
       "<w:hyperlink w:anchor=\"x\"><w:r><w:t>link</w:t></w:r></w:hyperlink>"
       "<w:ins w:id=\"1\" w:author=\"x\"><w:r><w:t>inserted</w:t></w:r></w:ins>"
       "<w:del w:id=\"2\" w:author=\"x\"><w:r><w:delText>deleted</w:delText></w:r></w:del>"
       "<w:fldSimple w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
       "<w:smartTag w:element=\"x\"><w:r><w:t>tag</w:t></w:r></w:smartTag>"
       "<w:sdt><w:sdtContent><w:r><w:t>control</w:t></w:r></w:sdtContent></w:sdt>"
       "<w:customXml w:element=\"x\"><w:r><w:t>custom</w:t></w:r></w:customXml>"
       "<w:r><w:t>b</w:t></w:r></w:p>",
       {"ab"}},
      {"text elements nested deeper in a run are not read",
       "<w:p><w:r><w:pict><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent>"
       "</w:pict><w:t>x</w:t></w:r></w:p>",
       {"x"}},
      {"paragraphs in tables and block content controls are not body paragraphs",
       "<w:p/><w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
       "<w:sdt><w:sdtContent><w:p><w:r><w:t>control</w:t></w:r></w:p></w:sdtContent></w:sdt>"
       "<w:p><w:r><w:t>z</w:t></w:r></w:p><w:sectPr/>",
       {"", "z"}},
      {"a body without paragraphs", "<w:tbl/><w:sectPr/>", {}},
      {"empty paragraphs and runs",
       "<w:p/><w:p><w:r/></w:p><w:p><w:r><w:t/></w:r></w:p>",
       {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const word_read_result result = read_paragraphs_from_main_part(wt::main_part_xml(c.body));
    ASSERT_EQ(result.status, status::ok);
    EXPECT_EQ(result.paragraphs, c.expected);
  }
}

TEST(WordReader, MatchesElementsByNamespaceNotByPrefix) {
  const char* transitional = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const std::string other_prefix =
      std::string("<x:document xmlns:x=\"") + transitional +
      "\"><x:body><x:p><x:r><x:t>one</x:t><x:tab/></x:r></x:p></x:body></x:document>";
  const std::string default_namespace = std::string("<document xmlns=\"") + transitional +
                                        "\"><body><p><r><t>two</t></r></p></body></document>";
  const std::string strict =
      "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\">"
      "<w:body><w:p><w:r><w:t>three</w:t></w:r></w:p></w:body></w:document>";
  const std::string foreign_w =
      std::string("<w:document xmlns:w=\"") + transitional +
      "\" xmlns:v=\"urn:other\"><w:body>"
      "<v:p><w:r><w:t>not mine</w:t></w:r></v:p>"
      "<w:p xmlns:w=\"urn:other\"><w:r><w:t>rebound</w:t></w:r></w:p>"
      "<w:p><w:r><v:t>other t</v:t><w:t>four</w:t></w:r></w:p></w:body></w:document>";
  EXPECT_EQ(read_paragraphs_from_main_part(other_prefix).paragraphs, paragraph_list{"one\t"});
  EXPECT_EQ(read_paragraphs_from_main_part(default_namespace).paragraphs, paragraph_list{"two"});
  EXPECT_EQ(read_paragraphs_from_main_part(strict).paragraphs, paragraph_list{"three"});
  EXPECT_EQ(read_paragraphs_from_main_part(foreign_w).paragraphs, paragraph_list{"four"});
  // The same through a whole package.
  const word_read_result packaged = read_paragraphs_from_package(wt::minimal_package(other_prefix));
  EXPECT_EQ(packaged.status, status::ok);
  EXPECT_EQ(packaged.paragraphs, paragraph_list{"one\t"});
}

TEST(WordReader, ReadsPartsInUtf16) {
  const std::u16string xml =
      u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
      u"<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      u"<w:body><w:p><w:r><w:t>\u4F1A\u8B70 \U0001F600</w:t></w:r></w:p></w:body></w:document>";
  std::string little_endian;
  for (char16_t unit : xml) {
    little_endian += static_cast<char>(unit & 0xFF);
    little_endian += static_cast<char>(unit >> 8);
  }
  const word_read_result result = read_paragraphs_from_package(wt::minimal_package(little_endian));
  ASSERT_EQ(result.status, status::ok);
  EXPECT_EQ(result.paragraphs, paragraph_list{"会議 😀"});
}

TEST(WordReader, RefusesMainPartsThatAreNotPlainWellFormedDocuments) {
  struct Case {
    const char* what;
    std::string xml;
    word_read_status expected;
  };
  const Case cases[] = {
      {"empty", "", status::unparsable},
      {"not closed", wt::main_part_xml("<w:p>").substr(0, 120), status::unparsable},
      {"undeclared prefix", "<w:document><w:body/></w:document>", status::unparsable},
      {"undeclared entity", wt::main_part_xml("<w:p><w:r><w:t>&nbsp;</w:t></w:r></w:p>"),
       status::unparsable},
      {"a DOCTYPE without entities",
       "<!DOCTYPE w:document>" + wt::main_part_xml("<w:p/>").substr(55), status::unparsable},
      {"an external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
       "<w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>",
       status::unparsable},
      {"billion laughs", wt::billion_laughs_main_part(), status::unparsable},
      {"bytes that are not UTF-8", wt::main_part_xml("<w:p><w:r><w:t>\xFF\xFE</w:t></w:r></w:p>"),
       status::unparsable},
      {"a character that XML does not allow",
       wt::main_part_xml("<w:p><w:r><w:t>&#1;</w:t></w:r></w:p>"), status::unparsable},
      {"root of another namespace",
       "<document xmlns=\"urn:other\"><body><p><r><t>x</t></r></p></body></document>",
       status::not_a_document},
      {"root of another name",
       "<w:glossaryDocument xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
       "main\"><w:body><w:p/></w:body></w:glossaryDocument>",
       status::not_a_document},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const word_read_result result = read_paragraphs_from_main_part(c.xml);
    EXPECT_EQ(result.status, c.expected);
    EXPECT_TRUE(result.paragraphs.empty());
  }
}

TEST(WordReader, FindsTheMainPartThroughRelationshipsAndContentTypes) {
  const std::string xml = wt::main_part_xml("<w:p><w:r><w:t>found</w:t></w:r></w:p>");
  const auto rels = [](std::string_view target) { return wt::package_relationships(target); };
  struct Case {
    const char* what;
    std::vector<wt::entry> entries;
  };
  const Case cases[] = {
      {"another name, percent escape, dot segments, other case",
       {{"[Content_Types].xml", wt::content_types("Content/Main Part.XML", wt::main_content_type)},
        {"_rels/.rels", rels("/content/./x/../Main%20Part.xml")},
        {"content/Main Part.xml", xml}}},
      {"content type by extension",
       {{"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"BODY\" ContentType=\"" +
             std::string(wt::main_content_type) + "\"/></Types>"},
        {"_rels/.rels", rels("doc.body")},
        {"doc.body", xml}}},
      {"an ampersand in the target",
       {{"[Content_Types].xml", wt::content_types("a&amp;b.xml", wt::main_content_type)},
        {"_rels/.rels", rels("a&amp;b.xml")},
        {"a&b.xml", xml}}},
      {"other relationships first, entries in another order",
       {{"doc/main.xml", xml},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"a\" Type=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
         "<Relationship Id=\"b\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"http://example.invalid/x.xml\" "
         "TargetMode=\"External\"/>"
         "<Relationship Id=\"c\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"doc/main.xml\"/></Relationships>"},
        {"[Content_Types].xml", wt::content_types("doc/main.xml", wt::main_content_type)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const word_read_result result = read_paragraphs_from_package(wt::zip_entries(c.entries));
    ASSERT_EQ(result.status, status::ok);
    EXPECT_EQ(result.paragraphs, paragraph_list{"found"});
  }
}

TEST(WordReader, RefusesFilesThatAreNoPlainWordPackage) {
  const std::string xml = wt::main_part_xml("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
  const auto without = [&](std::string_view name) {
    std::vector<wt::entry> entries = wt::minimal_entries(xml);
    std::erase_if(entries, [&](const wt::entry& e) { return e.name == name; });
    return wt::zip_entries(entries);
  };
  const auto with_type = [&](std::string_view type) {
    return wt::zip_entries(wt::minimal_entries(xml, "word/document.xml", type));
  };
  const auto with_part = [&](std::string_view name, std::string bytes) {
    std::vector<wt::entry> entries = wt::minimal_entries(xml);
    for (auto& e : entries) {
      if (e.name == name) {
        e.bytes = std::move(bytes);
        break;
      }
    }
    return wt::zip_entries(entries);
  };
  std::string truncated = fixture_bytes("mixed.docx");
  truncated.resize(truncated.size() / 2);
  std::string bad_checksum = wt::raw_zip({
      wt::stored("[Content_Types].xml",
                 wt::content_types("word/document.xml", wt::main_content_type)),
      wt::stored("_rels/.rels", wt::package_relationships("word/document.xml")),
      wt::stored("word/document.xml", xml),
  });
  bad_checksum[bad_checksum.find("<w:t>x") + 5] = 'y';
  // libzip cannot write two entries of one name: written by hand, the
  // second copy of `name` under `second_name`.
  const auto twice = [&](const std::string& name, const std::string& second_name) {
    std::vector<wt::raw_entry> entries;
    for (const wt::entry& e : wt::minimal_entries(xml)) {
      entries.push_back(wt::stored(e.name, e.bytes));
      if (e.name == name) entries.push_back(wt::stored(second_name, e.bytes));
    }
    return wt::raw_zip(entries);
  };

  struct Case {
    const char* what;
    std::string bytes;
    word_read_status expected;
  };
  const Case cases[] = {
      {"a text file", "just some text\n", status::not_a_package},
      {"an empty file", "", status::not_a_package},
      {"an archive without entries", wt::zip_entries({}), status::not_a_package},
      {"an older Word document named .docx", fixture_bytes("word97_named.docx"),
       status::not_a_package},
      {"half an archive", truncated, status::not_a_package},
      {"an OpenDocument text named .docx", fixture_bytes("opendocument_named.docx"),
       status::missing_part},
      {"no content types", without("[Content_Types].xml"), status::missing_part},
      {"no package relationships", without("_rels/.rels"), status::missing_part},
      {"no main part", without("word/document.xml"), status::missing_part},
      {"no main document relationship",
       with_part("_rels/.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"/>"),
       status::missing_part},
      {"only an external main document relationship",
       with_part("_rels/.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"><Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/"
                 "officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\" TargetMode=\"External\"/></Relationships>"),
       status::missing_part},
      {"a template saved by a word processor", fixture_bytes("template_named.docx"),
       status::not_a_document},
      {"template content type",
       with_type(
           "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"),
       status::not_a_document},
      {"macro-enabled document",
       with_type("application/vnd.ms-word.document.macroEnabled.main+xml"), status::not_a_document},
      {"macro-enabled template",
       with_type("application/vnd.ms-word.template.macroEnabledTemplate.main+xml"),
       status::not_a_document},
      {"main part of a general content type", with_type("application/xml"), status::not_a_document},
      {"main part without content type",
       with_part("[Content_Types].xml",
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/"
                 "vnd.openxmlformats-package.relationships+xml\"/></Types>"),
       status::not_a_document},
      {"unparsable main part", with_part("word/document.xml", "<w:document"), status::unparsable},
      {"unparsable content types", with_part("[Content_Types].xml", "<Types"), status::unparsable},
      {"unparsable relationships", with_part("_rels/.rels", "<?xml?>"), status::unparsable},
      {"billion laughs main part", with_part("word/document.xml", wt::billion_laughs_main_part()),
       status::unparsable},
      {"a checksum that does not match", bad_checksum, status::damaged},
      {"two main parts", twice("word/document.xml", "word/document.xml"), status::damaged},
      {"two main parts, names differing in case", twice("word/document.xml", "Word/Document.XML"),
       status::damaged},
      {"two content types", twice("[Content_Types].xml", "[Content_Types].xml"), status::damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const word_read_result result = read_paragraphs_from_package(c.bytes);
    EXPECT_EQ(result.status, c.expected);
    EXPECT_TRUE(result.paragraphs.empty());
  }
}

// libxml2 checks a tag's attributes against each other and looks prefixes up
// among the declarations in scope: a bound on both keeps hostile parts from
// taking minutes (bench/word_bench.cpp shows the times).
TEST(WordReader, RefusesStartTagsWithTooManyAttributes) {
  const auto attributes = [](std::uint64_t n, std::string_view name) {
    std::string out;
    for (std::uint64_t i = 0; i < n; ++i)
      out += " " + std::string(name) + std::to_string(i) + "='x'";
    return out;
  };
  const auto paragraphs = [](std::uint64_t n, const std::string& attributes) {
    std::string out;
    for (std::uint64_t i = 0; i < n; ++i) out += "<w:p" + attributes + "/>";
    return out;
  };
  const std::uint64_t most = word_xml::max_attributes_per_tag;
  const std::string root = wt::main_part_xml("");
  const std::string root_open = root.substr(0, root.find("<w:body>"));
  const auto with_root_declarations = [&](std::uint64_t n, const std::string& body) {
    return root_open.substr(0, root_open.size() - 1) + attributes(n, "xmlns:p") + "><w:body>" +
           body + "</w:body></w:document>";
  };
  // Markup that only looks like attributes: values, comments, CDATA.
  const std::string lookalikes = "<w:p a='" + std::string(2 * most, '=') + "'/><!--<w:p" +
                                 attributes(2 * most, "b") + "/> -->" +
                                 "<w:p><w:r><w:t><![CDATA[<a" + attributes(2 * most, "c") +
                                 ">]]></w:t></w:r></w:p>";
  struct Case {
    const char* what;
    std::string xml;
    word_read_status expected;
  };
  const Case cases[] = {
      {"the most attributes", wt::main_part_xml(paragraphs(1, attributes(most, "a"))), status::ok},
      {"one attribute more", wt::main_part_xml(paragraphs(1, attributes(most + 1, "a"))),
       status::unparsable},
      {"one declaration more", wt::main_part_xml(paragraphs(1, attributes(most + 1, "xmlns:a"))),
       status::unparsable},
      {"look-alikes of attributes", wt::main_part_xml(lookalikes), status::ok},
      {"many tags of many attributes", wt::main_part_xml(paragraphs(200, attributes(4000, "a"))),
       status::unparsable},
      {"many declarations in scope of many tags",
       with_root_declarations(4000, paragraphs(300'000, "")), status::unparsable},
      {"as many declarations on closed tags",
       wt::main_part_xml(paragraphs(1, attributes(4000, "xmlns:p")) + paragraphs(300'000, "")),
       status::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_paragraphs_from_main_part(c.xml).status, c.expected);
    EXPECT_EQ(read_paragraphs_from_package(wt::minimal_package(c.xml)).status, c.expected);
  }
}

TEST(WordReader, RefusesZipBombsWithoutInflatingThem) {
  constexpr std::uint64_t gib = std::uint64_t{1} << 30;
  // The directory tells the truth: refused before anything is inflated.
  EXPECT_EQ(read_paragraphs_from_package(wt::zip_bomb_package(gib, gib)).status, status::too_large);
  EXPECT_EQ(
      read_paragraphs_from_package(wt::zip_bomb_package(main_part_limit + 1, main_part_limit + 1))
          .status,
      status::too_large);
  // The directory lies: inflating stops where the directory said the part ends.
  EXPECT_EQ(read_paragraphs_from_package(wt::zip_bomb_package(gib, 1000)).status, status::damaged);
  // A part of the same make within its bound is read: the refusals come from
  // the bounds, not from the way these packages are made.
  const word_read_result small = read_paragraphs_from_package(wt::zip_bomb_package(5000, 5000));
  ASSERT_EQ(small.status, status::ok);
  ASSERT_EQ(small.paragraphs.size(), 1u);
  EXPECT_EQ(small.paragraphs[0].find_first_not_of('a'), std::string::npos);
}

TEST(WordReader, ReportsFilesThatCannotBeOpened) {
  const testing::temp_folder folder;
  EXPECT_EQ(read_paragraphs(folder.file("absent.docx")).status, status::cannot_open);
  EXPECT_EQ(read_paragraphs(folder.path()).status, status::cannot_open);
}

// The file is read whole before it is read as a package: one past the bound
// is refused on its size, unread (the file is sparse: a reader that took it
// in would need that memory).
TEST(WordReader, RefusesFilesPastTheBoundOnTheirSize) {
  const testing::temp_folder folder;
  const std::string past = folder.write("past.docx", "");
  std::filesystem::resize_file(native_path(past), package_file_limit + 1);
  EXPECT_EQ(read_paragraphs(past).status, status::too_large);
}

}  // namespace
}  // namespace tessaly
