// tessaly-cli encrypt and decrypt on Word documents, run as the real program
// on files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "documents/word_document.h"
#include "documents/word_test_office.h"
#include "tests/core/cli_runner.h"

namespace tessaly {
namespace {

using testing::cli_run;
using testing::fields;
using testing::read_bytes;
using testing::run_cli;
using testing::temp_folder;
using strings = std::vector<std::string>;

std::string fixture(const std::string& name) {
  return read_bytes(std::string(TESSALY_SOURCE_DIR) + "/tests/fixtures/word/" + name);
}

paragraph_list paragraphs_of(const std::string& path) {
  const word_read_result read = read_paragraphs(path);
  EXPECT_EQ(read.status, word_read_status::ok) << path;
  return read.paragraphs;
}

// The file of `dir` whose name begins with `prefix`, or "".
std::string file_starting(const temp_folder& dir, const std::string& prefix) {
  for (const std::string& name : dir.names()) {
    if (name.rfind(prefix, 0) == 0) return dir.file(name);
  }
  return {};
}

TEST(CliWord, DocumentsThereAndBackWithEmptyParagraphsTabsAndBreaksInPlace) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "--single" : "batch");
    temp_folder keys, dir;
    strings inputs = {dir.write("mixed.docx", fixture("mixed.docx")),
                      dir.write("japanese.docx", fixture("japanese.docx")),
                      dir.write("only_table.docx", fixture("only_table.docx")),
                      dir.file("abcd.docx")};
    ASSERT_EQ(write_paragraphs(inputs.back(), {"ab", "", "cd"}), word_write_status::ok);

    strings args = {"encrypt"};
    if (single) args.push_back("--single");
    args.insert(args.end(), inputs.begin(), inputs.end());
    const cli_run enc = run_cli(keys, args);
    ASSERT_EQ(enc.status, 0) << enc.err;
    ASSERT_EQ(enc.lines.size(), inputs.size());

    strings encrypted, decrypted;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const strings f = fields(enc.lines[i]);
      ASSERT_EQ(f.size(), 3u) << enc.lines[i];
      ASSERT_EQ(f[0], "ok");
      const std::string stem = std::filesystem::path(inputs[i]).stem();
      ASSERT_EQ(f[2].rfind(dir.file("an_" + stem + "_"), 0), 0u) << f[2];
      // The copy carries the same timestamp and the input's bytes.
      const std::string ge = dir.file("ge_" + f[2].substr(dir.file("an_").size()));
      EXPECT_EQ(read_bytes(ge), read_bytes(inputs[i]));
      // One paragraph for each: empty where the input's is, else 1001 digits.
      const paragraph_list original = paragraphs_of(inputs[i]);
      const paragraph_list digits = paragraphs_of(f[2]);
      ASSERT_EQ(digits.size(), original.size());
      for (std::size_t p = 0; p < original.size(); ++p) {
        if (original[p].empty()) {
          EXPECT_EQ(digits[p], "");
        } else {
          EXPECT_TRUE(std::regex_match(digits[p], std::regex("[0-9]{1001}"))) << digits[p];
        }
      }
      encrypted.push_back(f[2]);
    }

    args = {"decrypt"};
    args.insert(args.end(), encrypted.begin(), encrypted.end());
    const cli_run dec = run_cli(keys, args);
    ASSERT_EQ(dec.status, 0) << dec.err;
    ASSERT_EQ(dec.lines.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const strings f = fields(dec.lines[i]);
      ASSERT_EQ(f.size(), 3u) << dec.lines[i];
      EXPECT_EQ(paragraphs_of(f[2]), paragraphs_of(inputs[i])) << inputs[i];
      decrypted.push_back(f[2]);
    }
    EXPECT_EQ(dir.names().size(), 4 * inputs.size());  // input, an_, ge_, fu_

    // The written documents open in a real word processor with their text.
    if (single || !word_test::office_installed()) continue;
    strings written = encrypted;
    written.insert(written.end(), decrypted.begin(), decrypted.end());
    const auto texts = word_test::office_texts(written, dir.path());
    for (const std::string& w : written) {
      SCOPED_TRACE(w);
      ASSERT_TRUE(texts.count(w));
      EXPECT_EQ(texts.at(w), word_test::office_text_of(paragraphs_of(w)));
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ(texts.at(decrypted[i]), word_test::office_text_of(paragraphs_of(inputs[i])));
    }
  }
  if (!word_test::office_installed()) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed: the written documents were not opened";
  }
}

TEST(CliWord, DocumentsThatFailWriteNothing) {
  temp_folder keys, dir;
  // A tab and a line break count one character each: 49 + 2 + 49 = 100.
  const std::string at_limit = std::string(49, 'x') + "\t\n";
  const strings inputs = {
      dir.file("full.docx"),
      dir.file("over.docx"),
      dir.file("fifty_fiftyone.docx"),
      dir.write("template.docx", fixture("template_named.docx")),
      dir.write("word97.docx", fixture("word97_named.docx")),
      dir.write("text.docx", "plain text"),
  };
  ASSERT_EQ(write_paragraphs(inputs[0], {at_limit, "", std::string(49, 'y')}), word_write_status::ok);
  ASSERT_EQ(write_paragraphs(inputs[1], {at_limit, "", std::string(50, 'y')}), word_write_status::ok);
  ASSERT_EQ(write_paragraphs(inputs[2], {std::string(50, 'a'), "", std::string(51, 'b')}),
            word_write_status::ok);
  strings args = {"encrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const cli_run r = run_cli(keys, args);
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), inputs.size());
  EXPECT_EQ(fields(r.lines[0])[0], "ok");
  EXPECT_EQ(r.lines[1], "error\t" + inputs[1] + "\tlimit");
  EXPECT_EQ(r.lines[2], "error\t" + inputs[2] + "\tlimit");
  for (std::size_t i = 3; i < inputs.size(); ++i) {
    EXPECT_EQ(r.lines[i], "error\t" + inputs[i] + "\tunreadable");
  }
  EXPECT_EQ(dir.names().size(), inputs.size() + 2);  // full.docx's an_ and ge_ only
}

TEST(CliWord, DecryptionMarksParagraphsThatAreNoEncodedText) {
  temp_folder keys, dir;
  const cli_run ok = run_cli(keys, {"encode"}, "ok");
  ASSERT_EQ(ok.status, 0) << ok.err;
  const cli_run control = run_cli(keys, {"encode"}, "a\x01z");
  ASSERT_EQ(control.status, 0) << control.err;

  const std::string bogus = dir.file("an_bogus_2024-03-05_14-07-09.docx");
  ASSERT_EQ(write_paragraphs(bogus, {"123", "", ok.lines.at(0)}), word_write_status::ok);
  // A decoded text that XML cannot carry: no fu_ document at all.
  const std::string carrier = dir.file("an_control_2024-03-05_14-07-09.docx");
  ASSERT_EQ(write_paragraphs(carrier, {ok.lines.at(0), control.lines.at(0)}),
            word_write_status::ok);

  const cli_run r = run_cli(keys, {"decrypt", bogus, carrier});
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], "error\t" + bogus + "\tundecodable");
  EXPECT_EQ(paragraphs_of(file_starting(dir, "fu_bogus_")), (paragraph_list{"Error", "", "ok"}));
  EXPECT_EQ(r.lines[1], "error\t" + carrier + "\twrite-failed");
  EXPECT_EQ(file_starting(dir, "fu_control_"), "");
}

}  // namespace
}  // namespace tessaly
