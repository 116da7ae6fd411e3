// tessaly-cli encrypt and decrypt on Word documents, run as the real program
// on files in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "cli/result_lines.h"
#include "documents/native_paths.h"
#include "documents/word_document.h"
#include "tests/core/cli_runner.h"
#include "tests/core/word_test_office.h"

namespace tessaly {
namespace {

using testing::cli_run;
using testing::fields;
using testing::read_bytes;
using testing::run_cli;
using testing::temp_folder;
using strings = std::vector<std::string>;

// The path is built from the source tree, so the tests do not depend on the working directory.
// Callers write the bytes into a temporary folder first, because encryption puts its outputs
// beside the input.
std::string fixture(const std::string& name) {
  return read_bytes(std::string(TESSALY_SOURCE_DIR) + "/tests/fixtures/word/" + name);
}

// A failed read marks the test as failed but does not stop it, since a fatal assertion cannot be
// used in a function that returns a value. The caller then compares whatever paragraphs came back.
paragraph_list paragraphs_of(const std::string& path) {
  const word_read_result read = read_paragraphs(path);
  EXPECT_EQ(read.status, word_read_status::ok) << path;
  return read.paragraphs;
}

// The file of `dir` whose name begins with `prefix`, or "".
std::string file_starting(const temp_folder& dir, const std::string& prefix) {
  for (const std::string& name : dir.names()) {
    // Searching backwards from position 0 can match only at the start, so a name that merely
    // contains the prefix is passed over. The first match wins, so the prefix must fit one file.
    if (name.rfind(prefix, 0) == 0) return dir.file(name);
  }
  return {};
}

// Documents from a word processor and one of three paragraphs, the middle
// one empty, in `dir`.
strings sample_documents(const temp_folder& dir) {
  strings inputs = {dir.write("mixed.docx", fixture("mixed.docx")),
                    dir.write("japanese.docx", fixture("japanese.docx")),
                    dir.write("only_table.docx", fixture("only_table.docx")),
                    dir.file("abcd.docx")};
  // Until here abcd.docx is only a path. It must stay last in the list, because this call fills
  // the file that back() names.
  EXPECT_EQ(write_paragraphs(inputs.back(), {"ab", "", "cd"}), word_write_status::ok);
  return inputs;
}

// Both lists follow the order of the inputs, but are shorter when a step failed. Check their sizes
// before indexing them.
struct round_trip {
  strings encrypted;  // the an_ document of each input
  strings decrypted;  // the fu_ document of each an_ document
};

// Encrypts `inputs` and decrypts the an_ documents with tessaly-cli,
// checking each step's report and what the an_ and ge_ files hold.
round_trip encrypt_and_decrypt(const temp_folder& keys, const temp_folder& dir,
                               const strings& inputs, bool single) {
  round_trip trip;
  strings args = {"encrypt"};
  if (single) args.push_back("--single");
  args.insert(args.end(), inputs.begin(), inputs.end());
  const cli_run enc = run_cli(keys, args);
  EXPECT_EQ(enc.status, 0) << enc.err;
  // The loop below indexes the result lines by input, so a differing count ends the helper here.
  // The empty lists then fail the size assertion in the calling test.
  if (enc.lines.size() != inputs.size()) {
    ADD_FAILURE() << "encrypt reported " << enc.lines.size() << " lines";
    return trip;
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const strings f = fields(enc.lines[i]);
    if (f.size() != 4u || f[0] != "ok") {
      ADD_FAILURE() << enc.lines[i];
      return trip;
    }
    const std::string stem = utf8_text(native_path(inputs[i]).stem());
    // For mixed.docx the reported path must begin with the folder and "an_mixed_". The expected
    // prefix is escaped because fields of a result line are.
    EXPECT_EQ(f[2].rfind(escaped_field(dir.file("an_" + stem + "_")), 0), 0u) << f[2];
    // The copy carries the same timestamp and the input's bytes.
    const std::string ge = dir.file("ge_" + f[2].substr(dir.file("an_").size()));
    // Cutting the length of the folder and "an_" from the reported path leaves the stem, timestamp
    // and extension, so a copy with another timestamp would not be found under this name.
    EXPECT_EQ(read_bytes(ge), read_bytes(inputs[i]));
    // One paragraph for each: empty where the input's is, else 1001 digits.
    const paragraph_list original = paragraphs_of(inputs[i]);
    const paragraph_list digits = paragraphs_of(f[2]);
    EXPECT_EQ(digits.size(), original.size());
    // The size check above does not stop the test, so the shorter length keeps both indexes in
    // range.
    for (std::size_t p = 0; p < std::min(original.size(), digits.size()); ++p) {
      if (original[p].empty()) {
        EXPECT_EQ(digits[p], "");
      } else {
        // The whole paragraph must match, so 1000 or 1002 digits fail, as does any stray
        // character.
        EXPECT_TRUE(std::regex_match(std::string(digits[p]), std::regex("[0-9]{1001}")))
            << digits[p];
      }
    }
    trip.encrypted.push_back(f[2]);
  }

  // Decryption is given no --single: documents from either form of encryption go through the same
  // command.
  args = {"decrypt"};
  args.insert(args.end(), trip.encrypted.begin(), trip.encrypted.end());
  const cli_run dec = run_cli(keys, args);
  EXPECT_EQ(dec.status, 0) << dec.err;
  for (const std::string& line : dec.lines) {
    const strings f = fields(line);
    // An ok line has three fields here, not four, as decryption reports no copy. Skipping a failed
    // line would shift later entries, which the size check below reveals.
    if (f.size() == 3u && f[0] == "ok") trip.decrypted.push_back(f[2]);
  }
  EXPECT_EQ(trip.decrypted.size(), inputs.size());
  return trip;
}

TEST(CliWord, DocumentsThereAndBackWithEmptyParagraphsTabsAndBreaksInPlace) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "--single" : "batch");
    // New folders for each pass keep the first pass's outputs out of the file count, and the key
    // has a folder of its own for the same reason.
    temp_folder keys, dir;
    const strings inputs = sample_documents(dir);
    const round_trip trip = encrypt_and_decrypt(keys, dir, inputs, single);
    ASSERT_EQ(trip.decrypted.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ(paragraphs_of(trip.decrypted[i]), paragraphs_of(inputs[i])) << inputs[i];
    }
    EXPECT_EQ(dir.names().size(), 4 * inputs.size());  // input, an_, ge_, fu_
  }
}

TEST(CliWord, WrittenDocumentsOpenInLibreOffice) {
  if (!word_test::office_installed()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  temp_folder keys, dir;
  const strings inputs = sample_documents(dir);
  const round_trip trip = encrypt_and_decrypt(keys, dir, inputs, false);
  ASSERT_EQ(trip.decrypted.size(), inputs.size());
  strings written = trip.encrypted;
  written.insert(written.end(), trip.decrypted.begin(), trip.decrypted.end());
  const auto texts = word_test::office_texts(written, dir.path());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i]);
    ASSERT_TRUE(texts.count(trip.encrypted[i]));
    ASSERT_TRUE(texts.count(trip.decrypted[i]));
    // The an_ text is compared with what this program's own reader finds in the same file, the fu_
    // text with the original input, so the second check covers the whole round trip.
    EXPECT_EQ(texts.at(trip.encrypted[i]),
              word_test::office_text_of(paragraphs_of(trip.encrypted[i])));
    EXPECT_EQ(texts.at(trip.decrypted[i]), word_test::office_text_of(paragraphs_of(inputs[i])));
  }
}

TEST(CliWord, DocumentsThatFailWriteNothing) {
  temp_folder keys, dir;
  // A tab and a line break count one character each: 49 + 2 + 49 = 100.
  const std::string at_limit = std::string(49, 'x') + "\t\n";
  // The order matters: the checks below expect index 0 to succeed, 1 and 2 to exceed the limit,
  // and the rest to be unreadable.
  const strings inputs = {
      dir.file("full.docx"),
      dir.file("over.docx"),
      dir.file("fifty_fiftyone.docx"),
      dir.write("template.docx", fixture("template_named.docx")),
      dir.write("word97.docx", fixture("word97_named.docx")),
      dir.write("text.docx", "plain text"),
  };
  ASSERT_EQ(write_paragraphs(inputs[0], {at_limit, "", std::string(49, 'y')}),
            word_write_status::ok);
  // One character more than the first document: 51 + 0 + 50 = 101.
  ASSERT_EQ(write_paragraphs(inputs[1], {at_limit, "", std::string(50, 'y')}),
            word_write_status::ok);
  // Neither paragraph is over 100 characters, but 50 + 0 + 51 = 101, so the limit applies to the
  // document's sum.
  ASSERT_EQ(write_paragraphs(inputs[2], {std::string(50, 'a'), "", std::string(51, 'b')}),
            word_write_status::ok);
  strings args = {"encrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const cli_run r = run_cli(keys, args);
  // One success among failures still gives status 1, and each file gets its line, so a failure
  // does not end the run.
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), inputs.size());
  EXPECT_EQ(fields(r.lines[0])[0], "ok");
  EXPECT_EQ(r.lines[1], "error\t" + escaped_field(inputs[1]) + "\tlimit");
  EXPECT_EQ(r.lines[2], "error\t" + escaped_field(inputs[2]) + "\tlimit");
  for (std::size_t i = 3; i < inputs.size(); ++i) {
    EXPECT_EQ(r.lines[i], "error\t" + escaped_field(inputs[i]) + "\tunreadable");
  }
  EXPECT_EQ(dir.names().size(), inputs.size() + 2);  // full.docx's an_ and ge_ only
}

TEST(CliWord, DecryptionMarksParagraphsThatAreNoEncodedText) {
  temp_folder keys, dir;
  const cli_run ok = run_cli(keys, {"encode"}, "ok");
  ASSERT_EQ(ok.status, 0) << ok.err;
  // The escape ends before "z" because that is no hexadecimal digit; a letter from a to f there
  // would be read as part of it.
  const cli_run control = run_cli(keys, {"encode"}, "a\x01z");
  ASSERT_EQ(control.status, 0) << control.err;

  const std::string bogus = dir.file("an_bogus_2024-03-05_14-07-09.docx");
  ASSERT_EQ(write_paragraphs(bogus, {"123", "", ok.lines.at(0)}), word_write_status::ok);
  // A decoded text that XML cannot carry: no fu_ document at all.
  const std::string carrier = dir.file("an_control_2024-03-05_14-07-09.docx");
  // The first paragraph decodes well, so the control character in the second alone must prevent
  // the document.
  ASSERT_EQ(write_paragraphs(carrier, {ok.lines.at(0), control.lines.at(0)}),
            word_write_status::ok);

  const cli_run r = run_cli(keys, {"decrypt", bogus, carrier});
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 2u);
  // An undecodable document is still written, so its line has a fourth field with the fu_ path,
  // which is looked up by prefix.
  EXPECT_EQ(r.lines[0], "error\t" + escaped_field(bogus) + "\tundecodable\t" +
                            escaped_field(file_starting(dir, "fu_bogus_")));
  // Each paragraph is judged by itself: "123" becomes "Error", the empty one stays empty and the
  // valid one is decoded.
  EXPECT_EQ(paragraphs_of(file_starting(dir, "fu_bogus_")), (paragraph_list{"Error", "", "ok"}));
  EXPECT_EQ(r.lines[1], "error\t" + escaped_field(carrier) + "\twrite-failed");
  EXPECT_EQ(file_starting(dir, "fu_control_"), "");
}

}  // namespace
}  // namespace tessaly
