/*
 * Tests that write paragraph lists as Word packages and check the result by reading it back, by
 * looking at the XML inside the package, and by having LibreOffice open it. One table of sample
 * lists feeds both the read-back test and the LibreOffice test. Tests of refused or failed writes
 * also look at the folder, to see that no new file appears and that what stood there before is
 * still there. Where the package bytes are enough, they are built in memory and no file is
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/word_document.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_office.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
namespace wt = word_test;

class WordWriter : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on to build file
  // names from an empty folder path.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string path(const std::string& name) const { return folder_.file(name); }

  static std::string bytes_of(const std::string& path) { return testing::read_bytes(path); }

  std::vector<std::string> files() const { return folder_.names(); }

  testing::temp_folder folder_;
};

// Each text as it reads back: CR comes back as LF, like every break.
paragraph_list as_read_back(const paragraph_list& texts) {
  paragraph_list back;
  for (std::string_view text : texts) {
    std::string t(text);
    // Replaced one for one, so a CRLF pair counts as two breaks: "CRLF\r\n" is expected back as
    // "CRLF\n\n".
    std::replace(t.begin(), t.end(), '\r', '\n');
    back.push_back(t);
  }
  return back;
}

const std::vector<paragraph_list>& sample_lists() {
  // Built once and then shared, so an index names the same list throughout the LibreOffice test.
  // No paragraphs and one empty paragraph are separate samples because they must read back
  // differently. U+0085 and U+2028 are line ends in XML 1.1 but ordinary characters in XML 1.0, so
  // they have to come back unchanged.
  static const std::vector<paragraph_list> lists = {
      {},
      {""},
      {"ab", "", "cd"},
      {"a\tb\nc", "\t", "\n\n", "\tx\t", "CR\rLF\nCRLF\r\n"},
      {"  leading and trailing  ", " ", "　全角　"},
      {"<w:t>&amp;</w:t> ]]> \"quotes\" 'single'"},
      {"会議の議事録", "①＆②", "😀 U+1F600", "\u0085 and \u00A0 and \u2028", "\uFFFD"},
      {std::string(1001, '7'), "", std::string(1001, '0')},
  };
  return lists;
}

TEST_F(WordWriter, WrittenParagraphsReadBackUnchanged) {
  for (const paragraph_list& texts : sample_lists()) {
    SCOPED_TRACE(::testing::PrintToString(texts));
    // Each round writes to the same name, so every sample after the first also replaces an
    // existing document.
    ASSERT_EQ(write_paragraphs(path("out.docx"), texts), word_write_status::ok);
    const word_read_result back = read_paragraphs(path("out.docx"));
    ASSERT_EQ(back.status, word_read_status::ok);
    EXPECT_EQ(back.paragraphs, as_read_back(texts));
  }
  EXPECT_EQ(files(), std::vector<std::string>{"out.docx"});  // no temporary file left
}

TEST_F(WordWriter, WritesPlainParagraphsOfOneRun) {
  std::string package;
  ASSERT_EQ(build_paragraphs_package({"a\tb\nc", "", "  x  ", "\r\n<&>", "\t"}, package),
            word_write_status::ok);
  const std::optional<std::string> document = wt::entry_bytes(package, "word/document.xml");
  ASSERT_TRUE(document);
  const std::size_t body = document->find("<w:body>");
  const std::size_t section = document->find("<w:sectPr>");
  // Checked before the comparison because substr throws std::out_of_range when its start is npos.
  ASSERT_NE(body, std::string::npos);
  ASSERT_NE(section, std::string::npos);
  // Tabs and breaks become elements between the text pieces of a single run, and an empty text
  // becomes a paragraph without a run. CR and LF each give their own break, so "\r\n<&>" starts
  // with two.
  EXPECT_EQ(document->substr(body, section - body),
            "<w:body>"
            "<w:p><w:r><w:t xml:space=\"preserve\">a</w:t><w:tab/>"
            "<w:t xml:space=\"preserve\">b</w:t><w:br/><w:t xml:space=\"preserve\">c</w:t>"
            "</w:r></w:p>"
            "<w:p/>"
            "<w:p><w:r><w:t xml:space=\"preserve\">  x  </w:t></w:r></w:p>"
            "<w:p><w:r><w:br/><w:br/><w:t xml:space=\"preserve\">&lt;&amp;&gt;</w:t></w:r></w:p>"
            "<w:p><w:r><w:tab/></w:r></w:p>");
}

TEST_F(WordWriter, PackageHasTheTemplatePartsAndADefaultStyleForJapanese) {
  std::string package;
  ASSERT_EQ(build_paragraphs_package({"x"}, package), word_write_status::ok);
  for (const char* name :
       {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
        "word/styles.xml", "word/settings.xml", "docProps/core.xml", "docProps/app.xml"}) {
    EXPECT_TRUE(wt::entry_bytes(package, name)) << name;
  }
  // A missing part becomes an empty text, so the searches below fail as ordinary expectations.
  const std::string styles = wt::entry_bytes(package, "word/styles.xml").value_or("");
  EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"),
            std::string::npos);
  EXPECT_NE(styles.find("w:eastAsia=\"ＭＳ 明朝\""), std::string::npos);
  // No paragraph or run properties: the default style alone applies.
  const std::string document = wt::entry_bytes(package, "word/document.xml").value_or("");
  // These two searches would also succeed on an empty text; they rely on the loop above having
  // found the part.
  EXPECT_EQ(document.find("<w:pPr"), std::string::npos);
  EXPECT_EQ(document.find("<w:rPr"), std::string::npos);
}

TEST_F(WordWriter, TextsThatXmlCannotCarryWriteNothing) {
  const std::string former = "former content";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first write.
  std::ofstream(path("existing.docx"), std::ios::binary) << former;
  // The first case passes its length because a plain literal would end at the NUL. In "\x7F\x1B"
  // it is the second character that is refused, as the check after the loop shows.
  const std::string cases[] = {
      std::string("a\0b", 3),
      "\x01",
      "\x08",
      "\x0B",
      "\x0C",
      "\x1F",
      "\x7F\x1B",
      "\xEF\xBF\xBE",      // U+FFFE
      "\xEF\xBF\xBF",      // U+FFFF
      "\xC3",              // a lead byte alone
      "\xC0\xAF",          // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\x80",
  };
  for (const std::string& bad : cases) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    // The bad characters sit inside good text and between good paragraphs, so a writer that put
    // out paragraphs before checking them all would leave a trace.
    const paragraph_list texts = {"fine", "ok " + bad + " ok", "fine"};
    EXPECT_EQ(write_paragraphs(path("new.docx"), texts), word_write_status::unrepresentable);
    EXPECT_EQ(write_paragraphs(path("existing.docx"), texts), word_write_status::unrepresentable);
    EXPECT_FALSE(fs::exists(path("new.docx")));
    EXPECT_EQ(bytes_of(path("existing.docx")), former);
  }
  // DEL (U+007F) alone is a character that XML 1.0 carries.
  EXPECT_EQ(write_paragraphs(path("new.docx"), {"\x7F"}), word_write_status::ok);
}

TEST_F(WordWriter, ReplacesAFileWholeOrReportsTheFailure) {
  ASSERT_EQ(write_paragraphs(path("out.docx"), {"first", "version"}), word_write_status::ok);
  ASSERT_EQ(write_paragraphs(path("out.docx"), {"second"}), word_write_status::ok);
  EXPECT_EQ(read_paragraphs(path("out.docx")).paragraphs, paragraph_list{"second"});

  EXPECT_EQ(write_paragraphs(path("missing/out.docx"), {"x"}), word_write_status::write_failed);
  fs::create_directory(path("taken.docx"));  // a folder where the file should go
  EXPECT_EQ(write_paragraphs(path("taken.docx"), {"x"}), word_write_status::write_failed);
  EXPECT_TRUE(fs::is_directory(path("taken.docx")));
  // Sorted so that the comparison does not depend on the order in which the folder is listed. It
  // also shows that the folder "missing" was not created.
  std::vector<std::string> left = files();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"out.docx", "taken.docx"}));
}

TEST_F(WordWriter, WrittenDocumentsOpenInLibreOffice) {
  if (!wt::office_installed()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  std::vector<std::string> documents;
  for (std::size_t i = 0; i < sample_lists().size(); ++i) {
    documents.push_back(path("sample" + std::to_string(i) + ".docx"));
    ASSERT_EQ(write_paragraphs(documents.back(), sample_lists()[i]), word_write_status::ok);
  }
  // All samples go to LibreOffice in one call, and the texts come back keyed by document path.
  const auto texts = wt::office_texts(documents, native_path(folder_.path()));
  for (std::size_t i = 0; i < sample_lists().size(); ++i) {
    SCOPED_TRACE(documents[i]);
    ASSERT_TRUE(texts.count(documents[i]));
    // A document without paragraphs shows as one empty paragraph.
    const std::string expected = sample_lists()[i].empty() ? wt::office_text_of(paragraph_list{""})
                                                           : wt::office_text_of(sample_lists()[i]);
    EXPECT_EQ(texts.at(documents[i]), expected);
  }
}

// The size of the main part that the writer makes for `paragraphs`.
std::size_t main_part_size(const paragraph_list& paragraphs) {
  std::string package;
  if (build_paragraphs_package(paragraphs, package) != word_write_status::ok) return 0;
  return wt::entry_bytes(package, "word/document.xml").value_or("").size();
}

TEST_F(WordWriter, MainPartAtTheReadBoundIsWrittenAndOnePastItIsNot) {
  // One paragraph whose text fills the main part to exactly the bound.
  const std::size_t per_text_paragraph = main_part_size({"a"}) - main_part_size({});
  // The one-letter paragraph counts its markup plus one byte, so the 1 is added back. With made-up
  // sizes of 1000 for the bound, 300 for the empty part and 340 with one letter, fill is 1000 -
  // 300 - 40 + 1 = 661, and 300 + 39 + 661 gives exactly 1000.
  const std::size_t fill = main_part_limit - main_part_size({}) - per_text_paragraph + 1;
  const std::string at_bound = path("at_bound.docx");
  ASSERT_EQ(write_paragraphs(at_bound, {std::string(fill, 'a')}), word_write_status::ok);
  const word_read_result back = read_paragraphs(at_bound);
  ASSERT_EQ(back.status, word_read_status::ok);
  ASSERT_EQ(back.paragraphs.size(), 1u);
  EXPECT_EQ(back.paragraphs[0].size(), fill);

  // One more letter is one more byte, as 'a' needs no escaping.
  EXPECT_EQ(write_paragraphs(path("past.docx"), {std::string(fill + 1, 'a')}),
            word_write_status::too_large);
  EXPECT_EQ(files(), std::vector<std::string>{"at_bound.docx"});
}

}  // namespace
}  // namespace tessaly
