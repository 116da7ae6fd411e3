#include "flows/file_routines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "cipher/decoder.h"
#include "documents/text_file.h"
#include "tests/core/code_page_text.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

const key_parameters key{18, 407};
const encoding_list& single_file = single_file_text_order;
const encoding_list& batch = batch_text_order;
const std::string ts = "2024-03-05_14-07-09";
// Decryption runs under this second timestamp, so a fu_ name shows that its time comes from the
// call and not from the an_ name.
const std::string later = "2024-06-01_09-00-00";

// The length is tested as well as the digits, so the single "0" of an empty document does not
// pass; round_trip checks that case apart.
bool is_encoded_text(const std::string& s) {
  return s.size() == 1001 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Encrypts, checks both outputs, decrypts the an_ file and gives the bytes
// of the fu_ file.
std::string round_trip(const temp_folder& dir, const std::string& input_bytes,
                       const encoding_list& encodings, bool empty) {
  // The checks in this helper are EXPECT because ASSERT needs a function that returns void; after
  // a failed check the remaining steps still run.
  const std::string input = dir.write("doc.txt", input_bytes);
  file_result enc = encrypt_file(input, key, encodings, ts);
  EXPECT_EQ(enc.outcome, file_outcome::written);
  EXPECT_EQ(enc.output_path, dir.file("an_doc_" + ts + ".txt"));
  EXPECT_EQ(enc.copy_path, dir.file("ge_doc_" + ts + ".txt"));
  const std::string digits = read_bytes(enc.output_path);
  if (empty) {
    EXPECT_EQ(digits, "0");
  } else {
    EXPECT_TRUE(is_encoded_text(digits)) << digits;
  }
  // The copy is compared with the raw input, since it keeps the original line ends and encoding,
  // which the decrypted file may not.
  EXPECT_EQ(read_bytes(enc.copy_path), input_bytes);

  file_result dec = decrypt_file(enc.output_path, key, later);
  EXPECT_EQ(dec.outcome, file_outcome::written);
  EXPECT_EQ(dec.output_path, dir.file("fu_doc_" + later + ".txt"));
  EXPECT_EQ(dec.copy_path, "");
  std::string decrypted = read_bytes(dec.output_path);
  // With the three outputs removed, anything besides the input in the listing is a leftover of the
  // routines.
  std::filesystem::remove(enc.output_path);
  std::filesystem::remove(enc.copy_path);
  std::filesystem::remove(dec.output_path);
  EXPECT_TRUE(dir.names().size() == 1) << "only the input is left";
  return decrypted;
}

TEST(FileRoutines, TextFilesTravelThereAndBack) {
  struct Case {
    const char* what;
    std::string input;
    encoding_list encodings;
    std::string fu_bytes;  // the decrypted text, as written_text() writes it
  };
  // Bare CR and LF both come back as CRLF, so 99 characters and a newline, exactly at the limit of
  // 100, return as 101 bytes. The bytes 81 60 appear twice because the order of encodings decides
  // their meaning: U+301C for a single file, U+FF5E in a batch.
  const Case cases[] = {
      {"empty file", "", batch, ""},
      {"line ends", "ab\r\nc\rd\n", single_file, "ab\r\nc\r\nd\r\n"},
      {"byte-order mark", "\xEF\xBB\xBF\xE3\x81\x82", single_file, "\xEF\xBB\xBF\xE3\x81\x82"},
      {"cp932 NEC row", "\x87\x40", batch, "\u2460"},
      {"wave dash, single file", "\x81\x60", single_file, "\u301C"},
      {"wave dash, batch", "\x81\x60", batch, "\uFF5E"},
      {"100 characters", std::string(99, 'x') + "\n", batch, std::string(99, 'x') + "\r\n"},
      {"character above U+FFFF", "\xF0\x9F\x98\x80", single_file, "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own folder: round_trip reuses the name doc.txt and expects the first
    // timestamp to be free.
    temp_folder dir;
    EXPECT_EQ(round_trip(dir, c.input, c.encodings, c.input.empty()),
              testing::written_text(c.fu_bytes));
  }
}

TEST(FileRoutines, EncryptionFailuresWriteNothing) {
  struct Case {
    const char* name;
    std::string input;
    encoding_list encodings;
    file_outcome outcome;
  };
  // The first two cases pass the limit by the smallest step: 101 characters, and 100 followed by a
  // line end. A lone 82 is neither whole UTF-8 nor a whole Shift_JIS character. The bytes 87 40,
  // which the batch order reads in the round trip, fail once the list holds just UTF-8 and
  // Shift_JIS. REPORT.TXT shows that the suffix is matched with its case.
  const Case cases[] = {
      {"long.txt", std::string(101, 'x'), batch, file_outcome::limit},
      {"crlf.txt", std::string(100, 'x') + "\r\n", batch, file_outcome::limit},
      {"huge.txt", std::string(text_file_size_bound + 1, 'x'), batch, file_outcome::limit},
      {"bad.txt", "\x82", single_file, file_outcome::unreadable},
      {"nec.txt",
       "\x87\x40",
       {text_encoding::utf8, text_encoding::shift_jis},
       file_outcome::unreadable},
      {"REPORT.TXT", "x", batch, file_outcome::unsupported_kind},
      {"notes.doc", "x", batch, file_outcome::unsupported_kind},
      {"notes", "x", batch, file_outcome::unsupported_kind},
  };
  for (const Case& c : cases) {
    temp_folder dir;
    file_result r = encrypt_file(dir.write(c.name, c.input), key, c.encodings, ts);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_EQ(r.output_path, "") << c.name;
    EXPECT_EQ(r.copy_path, "") << c.name;
    // The input alone in the folder means that not even the ge_ copy was made.
    EXPECT_EQ(dir.names(), strings{c.name}) << c.name;
  }
  temp_folder dir;
  EXPECT_EQ(encrypt_file(dir.file("missing.txt"), key, batch, ts).outcome,
            file_outcome::unreadable);
  EXPECT_TRUE(dir.names().empty());
}

// A name that is taken, by a file or anything else, moves the output to the
// next free second; the files there stay as they are.
TEST(FileRoutines, OutputsNeverReplaceFiles) {
  temp_folder dir;
  const std::string input = dir.write("doc.txt", "abc");
  const std::string next = "2024-03-05_14-07-10";
  // A directory blocks the an_ name at second 09; the ge_ name there is free, yet both outputs are
  // expected at 10.
  std::filesystem::create_directory(dir.file("an_doc_" + ts + ".txt"));
  file_result r = encrypt_file(input, key, batch, ts);
  EXPECT_EQ(r.outcome, file_outcome::written);
  EXPECT_EQ(r.output_path, dir.file("an_doc_" + next + ".txt"));
  EXPECT_EQ(r.copy_path, dir.file("ge_doc_" + next + ".txt"));

  // The same document again in the same second: both outputs move on
  // together, to the first second at which both names are free.
  dir.write("ge_doc_2024-03-05_14-07-11.txt", "someone else's copy");
  // Seconds 09 and 10 are taken by an_ names and 11 by the foreign ge_ file, which leaves 12 as
  // the first second free for both.
  r = encrypt_file(input, key, batch, ts);
  EXPECT_EQ(r.output_path, dir.file("an_doc_2024-03-05_14-07-12.txt"));
  EXPECT_EQ(r.copy_path, dir.file("ge_doc_2024-03-05_14-07-12.txt"));
  EXPECT_EQ(read_bytes(dir.file("ge_doc_2024-03-05_14-07-11.txt")), "someone else's copy");

  // Two an_ files of one document decrypted in the same second: two fu_
  // files, each with its own text.
  const std::string first =
      dir.write("an_x_2026-01-01_00-00-00.txt",
                read_bytes(encrypt_file(dir.write("x.txt", "one"), key, batch, ts).output_path));
  // x.txt now holds the other text. The two an_ names differ just in their timestamps, which
  // decryption drops, so both ask for the same fu_ name and the second moves on to 09-00-01.
  const std::string second =
      dir.write("an_x_2026-02-02_00-00-00.txt",
                read_bytes(encrypt_file(dir.write("x.txt", "two"), key, batch, later).output_path));
  const file_result one = decrypt_file(first, key, later);
  const file_result two = decrypt_file(second, key, later);
  EXPECT_EQ(one.output_path, dir.file("fu_x_" + later + ".txt"));
  EXPECT_EQ(two.output_path, dir.file("fu_x_2024-06-01_09-00-01.txt"));
  EXPECT_EQ(read_bytes(one.output_path), "one");
  EXPECT_EQ(read_bytes(two.output_path), "two");
}

// Tests run as root, whom permissions do not stop; a name longer than the
// file system allows makes the write fail instead.
TEST(FileRoutines, WriteFailuresLeaveNothingHalfWritten) {
  temp_folder dir;
  // The input name has 244 characters and can be created; prefix, underscore and the 19-character
  // timestamp bring the an_ name to 267, past the usual limit of 255.
  const std::string stem(240, 'd');
  const std::string input = dir.write(stem + ".txt", "abc");
  file_result r = encrypt_file(input, key, batch, ts);
  EXPECT_EQ(r.outcome, file_outcome::write_failed);
  EXPECT_EQ(r.output_path, "");
  // An an_ name whose timestamp stops at the month leaves no room for the
  // full timestamp of the fu_ name.
  const std::string digits =
      read_bytes(encrypt_file(dir.write("d.txt", "abc"), key, batch, ts).output_path);
  // This name has 250 characters and fits, while the fu_ name made from it would have 262.
  const std::string an = dir.write("an_" + std::string(235, 'd') + "_2024-03.txt", digits);
  r = decrypt_file(an, key, later);
  EXPECT_EQ(r.outcome, file_outcome::write_failed);
  EXPECT_EQ(r.output_path, "");
  EXPECT_EQ(dir.names().size(), 5u) << "the inputs and d.txt's two outputs, nothing else";
}

TEST(FileRoutines, TheCopyHoldsTheBytesThatWereEncrypted) {
  temp_folder dir;
  const std::string first = "first version";
  const std::string other = "other version";  // as long: the size tells nothing
  const std::string input = dir.write("memo.txt", first);
  // An editor saving again and again: each time a new file renamed over the
  // input, as editors and sync clients do.
  std::atomic<bool> stop{false};
  std::thread editor([&] {
    for (int i = 0; !stop; ++i) {
      const std::string saved = dir.write("memo.txt.new", i % 2 == 0 ? other : first);
      std::error_code ignored;
      // A rename that fails is ignored, as the next turn of the loop tries again.
      std::filesystem::rename(native_path(saved), native_path(input), ignored);
    }
  });
  int written = 0;
  for (int run = 0; run < 60; ++run) {
    // The timestamp stays the same, so each written run moves to a later free second and the
    // result is what tells where its files are.
    const file_result result = encrypt_file(input, key, batch, ts);
    // An input that changed while it was read and copied is refused.
    if (result.outcome == file_outcome::unreadable) continue;
    ASSERT_EQ(result.outcome, file_outcome::written);
    ++written;
    // The an_ digits are decoded directly, without a fu_ file. Both versions are plain ASCII
    // without line ends, so the decoded text can be compared with the bytes of the copy.
    const decode_result decoded = decode_text(read_bytes(result.output_path), key);
    EXPECT_EQ(decoded.text, read_bytes(result.copy_path)) << result.output_path;
  }
  // The flag ends the editor's loop, and the join waits for its last turn before the folder and
  // strings it refers to go away.
  stop = true;
  editor.join();
  // The count is recorded and not tested, because timing decides how many runs are refused.
  RecordProperty("written", written);
}

TEST(FileRoutines, DecryptionOfTextFiles) {
  temp_folder dir;
  const std::string source = dir.write("doc.txt", "\xE3\x81\x82\n");
  const std::string digits = read_bytes(encrypt_file(source, key, single_file, ts).output_path);
  struct Case {
    const char* name;
    std::string content;
    file_outcome outcome;
    // An empty string differs from nothing: it expects a fu_ file that exists and has no bytes.
    std::optional<std::string> fu_bytes;  // nothing: no fu_ file
    const char* fu_stem;
  };
  // White space around the digits is accepted, but a byte-order mark before them makes the text
  // undecodable. "E123" also gives "Error", yet counts as written by the decoder's rule for a
  // leading "E". An oversized file is unreadable here, where encryption reports limit, and a wrong
  // suffix is not_an_file, where encryption reports unsupported_kind.
  const Case cases[] = {
      {"an_a_2024-03-05_14-07-09.txt", digits, file_outcome::written, "\xE3\x81\x82\r\n", "a"},
      {"an_b_2024-03-05_14-07-09.txt", "\xEF\xBB\xBF" + digits, file_outcome::undecodable, "Error",
       "b"},
      {"an_c_2024-03-05_14-07-09.txt", " \r\n" + digits + "\r\n\n", file_outcome::written,
       "\xE3\x81\x82\r\n", "c"},
      {"an_d_2024-03-05_14-07-09.txt", "0", file_outcome::written, "", "d"},
      {"an_e_2024-03-05_14-07-09.txt", "0\r\n", file_outcome::written, "", "e"},
      {"an_f_2024-03-05_14-07-09.txt", "12345", file_outcome::undecodable, "Error", "f"},
      {"an_g_2024-03-05_14-07-09.txt", "", file_outcome::undecodable, "Error", "g"},
      {"an_h_2024-03-05_14-07-09.txt", "E123", file_outcome::written, "Error", "h"},
      {"an_i_2024-03-05_14-07-09.txt", digits.substr(0, 1000) + "x", file_outcome::undecodable,
       "Error", "i"},
      {"an_j_2024-03-05_14-07-09.txt", "\x82\xA0", file_outcome::unreadable, std::nullopt, ""},
      {"an_k_2024-03-05_14-07-09.txt", std::string(text_file_size_bound + 1, '1'),
       file_outcome::unreadable, std::nullopt, ""},
      {"an_l_2024-03-05_14-07-09.TXT", digits, file_outcome::not_an_file, std::nullopt, ""},
      {"an_m_2024-03-05_14-07-09", digits, file_outcome::not_an_file, std::nullopt, ""},
      {"doc_2024-03-05.txt", digits, file_outcome::not_an_file, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    temp_folder d;
    file_result r = decrypt_file(d.write(c.name, c.content), key, later);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    if (c.fu_bytes) {
      const std::string fu = d.file(std::string("fu_") + c.fu_stem + "_" + later + ".txt");
      EXPECT_EQ(r.output_path, fu) << c.name;
      EXPECT_EQ(read_bytes(fu), testing::written_text(*c.fu_bytes)) << c.name;
      EXPECT_EQ(d.names().size(), 2u) << c.name;
    } else {
      EXPECT_EQ(r.output_path, "") << c.name;
      EXPECT_EQ(d.names(), strings{c.name}) << c.name;
    }
  }
  // The name passes the test for an an_ file, so the missing file is reported as unreadable and
  // not as not_an_file.
  EXPECT_EQ(decrypt_file(dir.file("an_x_2024-03-05_14-07-09.txt"), key, later).outcome,
            file_outcome::unreadable);
}

TEST(FileRoutines, OutcomeWords) {
  const std::pair<file_outcome, std::string> words[] = {
      {file_outcome::written, "written"},
      {file_outcome::unreadable, "unreadable"},
      {file_outcome::limit, "limit"},
      {file_outcome::not_an_file, "not-an-file"},
      {file_outcome::unsupported_kind, "unsupported-kind"},
      {file_outcome::undecodable, "undecodable"},
      {file_outcome::write_failed, "write-failed"},
      {file_outcome::out_of_memory, "out-of-memory"},
      {file_outcome::program_damaged, "unreadable"},  // the reason is on stderr
  };
  for (const auto& [outcome, word] : words) EXPECT_EQ(outcome_word(outcome), word);
}

}  // namespace
}  // namespace tessaly
