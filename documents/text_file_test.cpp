/*
 * Checks both directions of plain-text handling: bytes on disk to UTF-8 text, and text to the
 * bytes of a written file. The reading tests put exact bytes into a temporary folder and pass the
 * path with an encoding list to read_text_file, then compare status and text. The writing tests
 * call the byte-building functions directly and touch no file. The three encoding lists are shared
 * constants, and their order decides what an ambiguous input reads as.
 */
#include "documents/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/core/code_page_text.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;

const encoding_list single_file = {text_encoding::utf8, text_encoding::shift_jis,
                                   text_encoding::cp932};
// batch_text_order differs between POSIX and Windows, so the cp932-first order is spelled out here
// and the expected texts hold on both.
const encoding_list batch = {text_encoding::cp932, text_encoding::shift_jis, text_encoding::utf8};
const encoding_list decryption = {text_encoding::utf8};

TEST(ReadTextFile, EncodingListsLineEndsAndByteOrderMarks) {
  struct Case {
    const char* what;
    std::string bytes;
    encoding_list encodings;
    std::optional<std::string> text;  // nothing: unreadable
  };
  const std::string konnichiwa = "\u3053\u3093\u306B\u3061\u306F";  // こんにちは in UTF-8
  // The konnichiwa bytes show why order matters: under cp932 the 15 bytes form six pairs and three
  // single half-width katakana, a valid decode, so UTF-8 is never tried. In the mixed line ends
  // case CR, CR LF, LF and CR give four LFs. Inputs holding NUL bytes pass an explicit length,
  // since a plain literal would end at the first NUL. Literals are split after \xBF because a
  // following "a" would be read as another hex digit.
  const Case cases[] = {
      {"CR LF", "ab\r\nc", single_file, "ab\nc"},
      {"lone CR", "ab\rc", single_file, "ab\nc"},
      {"mixed line ends", "\r\r\n\n\r", decryption, "\n\n\n\n"},
      {"final line break and spaces stay", " a \n", batch, " a \n"},
      {"empty file", "", single_file, ""},
      {"empty file, decryption", "", decryption, ""},
      {"BOM, single file",
       "\xEF\xBB\xBF"
       "a",
       single_file,
       "\uFEFF"
       "a"},
      {"BOM, batch: cp932 and Shift_JIS fail on it",
       "\xEF\xBB\xBF"
       "a",
       batch,
       "\uFEFF"
       "a"},
      {"NEC row: only cp932", "\x87\x40", single_file, "\u2460"},
      {"NEC row without cp932",
       "\x87\x40",
       {text_encoding::utf8, text_encoding::shift_jis},
       std::nullopt},
      {"wave dash, single file: Shift_JIS", "\x81\x60", single_file, "\u301C"},
      {"wave dash, batch: cp932", "\x81\x60", batch, "\uFF5E"},
      {"UTF-8 hiragana, single file", konnichiwa, single_file, konnichiwa},
      {"UTF-8 hiragana, batch: read as cp932, nine characters", konnichiwa, batch,
       "\u7E3A\u8599\uFF53\u7E3A\uFF6B\u7E3A\uFF61\u7E3A\uFF6F"},
      {"Shift_JIS text with CR LF", "\x82\xA0\r\n\x82\xA2", decryption, std::nullopt},
      {"invalid everywhere", "\x82", single_file, std::nullopt},
      {"no encoding at all", "abc", {}, std::nullopt},
      // A UTF-16 or UTF-32 mark names the form, whatever the list; the mark
      // stays as U+FEFF, as a marked UTF-8 file's does.
      {"UTF-16 LE, batch", std::string("\xFF\xFE\x42\x30\r\0\n\0\x3D\xD8\x00\xDE", 12), batch,
       "\uFEFF\u3042\n\U0001F600"},
      {"UTF-16 BE, decryption",
       std::string("\xFE\xFF\0"
                   "1\0\r",
                   6),
       decryption,
       "\uFEFF"
       "1\n"},
      {"UTF-32 LE, single file", std::string("\xFF\xFE\0\0\x00\xF6\x01\x00", 8), single_file,
       "\uFEFF\U0001F600"},
      {"UTF-32 BE, batch", std::string("\0\0\xFE\xFF\0\0\x30\x42", 8), batch, "\uFEFF\u3042"},
      {"UTF-16 mark alone", "\xFF\xFE", batch, "\uFEFF"},
      {"UTF-16, cut-off unit", "\xFF\xFE\x42", batch, std::nullopt},
      {"UTF-16, lone high surrogate",
       "\xFF\xFE\x3D\xD8"
       "a",
       batch, std::nullopt},
      {"UTF-16, lone low surrogate", "\xFE\xFF\xDE\x00", single_file, std::nullopt},
      {"UTF-32, above U+10FFFF", std::string("\xFF\xFE\0\0\0\0\x11\0", 8), batch, std::nullopt},
  };
  temp_folder dir;
  for (const Case& c : cases) {
    text_read_result r = read_text_file(dir.write("in.txt", c.bytes), c.encodings);
    if (c.text) {
      EXPECT_EQ(r.status, text_read_status::ok) << c.what;
      EXPECT_EQ(r.text, *c.text) << c.what;
    } else {
      EXPECT_EQ(r.status, text_read_status::unreadable) << c.what;
      // A failed read must leave no partly decoded text behind.
      EXPECT_EQ(r.text, "") << c.what;
    }
  }
}

TEST(ReadTextFile, MissingFoldersAndLargeFiles) {
  temp_folder dir;
  // The folder exists, so this covers a path that is present but cannot be read as a file.
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_EQ(read_text_file(dir.file("missing.txt"), single_file).status,
            text_read_status::cannot_read);
  EXPECT_EQ(read_text_file(dir.file("folder"), single_file).status, text_read_status::cannot_read);
  // The bound is inclusive: 65536 bytes still load, and one more gives too_large. The letter "a"
  // is ASCII without line ends, so the text equals the bytes.
  const std::string at_bound(text_file_size_bound, 'a');
  EXPECT_EQ(read_text_file(dir.write("at.txt", at_bound), batch).text, at_bound);
  EXPECT_EQ(read_text_file(dir.write("above.txt", at_bound + "a"), batch).status,
            text_read_status::too_large);
}

TEST(TextFileBytes, CrLfLineEndsAndNothingAdded) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  // What non-ASCII text becomes depends on the system code page, so those cases take their bytes
  // from written_text. "a\xFF" gives nothing because the text is checked as UTF-8 before a mark is
  // put in front.
  const Case cases[] = {
      {"", ""},
      {"a\nb", "a\r\nb"},
      {"a\n", "a\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\rb\r\n", "a\rb\r\r\n"},  // only LF becomes CR LF
      {std::string("0\0x", 3), std::string("0\0x", 3)},
      {"\u3042\n\u2460", testing::written_text("\u3042\r\n\u2460")},
      // A text read from a marked UTF-8 file: its U+FEFF is the only mark
      // (cp932 lacks it, so the file is UTF-8 there).
      {"\uFEFFa\n", testing::written_text("\uFEFFa\r\n")},
      {"a\xFF", std::nullopt},  // no text at all
  };
  for (const Case& c : cases) EXPECT_EQ(text_file_bytes(c.text), c.bytes) << c.text;
}

// Where the code page cannot hold a text, the file begins with exactly one
// mark: a text that begins with U+FEFF reads back unchanged.
TEST(TextFileBytes, MarkedUtf8HasOneByteOrderMark) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string text, bytes;
  };
  // Just the first three bytes decide: an empty text still gets a mark, and U+FEFF at the end does
  // not count as one. CR LF passes through, as line ends are converted earlier, in
  // text_file_bytes.
  const Case cases[] = {
      {"", mark},
      {"\U0001F600", mark + "\U0001F600"},
      {mark + "a\r\n", mark + "a\r\n"},
      {mark + mark + "a", mark + mark + "a"},  // the second U+FEFF is text
      {"a" + mark, mark + "a" + mark},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_with_byte_order_mark(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace tessaly
