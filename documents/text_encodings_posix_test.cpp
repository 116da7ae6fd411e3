// The Shift_JIS and cp932 decoders against glibc's converters: POSIX only.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "documents/text_encodings.h"
#include "documents/text_file.h"
#include "tests/core/temp_folder.h"
#include "tests/core/text_encodings_test_bytes.h"

namespace tessaly {
namespace {

using namespace encoding_test;

// glibc's converters are an independent reading of both tables. They differ
// from the rules here only where the rules say so: glibc's SJIS takes 0x5C
// and 0x7E as ¥ and ‾, and its CP932 lacks the single bytes 0x80, 0xA0 and
// 0xFD to 0xFF.
TEST(DecodeStrict, AgreesWithGlibcOnEveryByteAndPair) {
  struct Reference {
    text_encoding encoding;
    const char* glibc_name;
    std::vector<unsigned> differing_single_bytes;
  };
  const Reference references[] = {
      {text_encoding::shift_jis, "SJIS", {0x5C, 0x7E}},
      {text_encoding::cp932, "CP932", {0x80, 0xA0, 0xFD, 0xFE, 0xFF}},
  };
  for (const Reference& ref : references) {
    iconv_t cd = iconv_open("UTF-8", ref.glibc_name);
    if (cd == reinterpret_cast<iconv_t>(-1))
      GTEST_SKIP() << "no glibc converter " << ref.glibc_name;
    auto glibc = [&](std::string in) -> std::optional<std::string> {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char out[32];
      char* in_p = in.data();
      char* out_p = out;
      size_t in_left = in.size(), out_left = sizeof out;
      if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) || in_left != 0)
        return std::nullopt;
      return std::string(out, out_p);
    };
    int differences = 0;
    for (unsigned b = 0; b < 256; ++b) {
      if (decode_strict(ref.encoding, bytes({b})) != glibc(bytes({b}))) {
        ++differences;
        bool expected =
            std::find(ref.differing_single_bytes.begin(), ref.differing_single_bytes.end(), b) !=
            ref.differing_single_bytes.end();
        EXPECT_TRUE(expected) << ref.glibc_name << " byte " << b;
      }
    }
    EXPECT_EQ(differences, static_cast<int>(ref.differing_single_bytes.size())) << ref.glibc_name;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!is_lead(lead)) continue;
      for (unsigned trail = 0; trail < 256; ++trail) {
        const std::string pair = bytes({lead, trail});
        EXPECT_EQ(decode_strict(ref.encoding, pair), glibc(pair))
            << ref.glibc_name << ' ' << hex(pair);
      }
    }
    iconv_close(cd);
  }
}

// Text files here are UTF-8: batch encryption must not take a UTF-8 text
// whose bytes also form cp932 for cp932 mojibake, and still reads the
// Japanese Windows encodings after it.
TEST(BatchTextOrder, ReadsUtf8FirstThenCp932ThenShiftJis) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"\u3053\u3093\u306B\u3061\u306F\u3001\u4E16\u754C",
       "\u3053\u3093\u306B\u3061\u306F\u3001\u4E16\u754C"},
      {"\u30E1\u30E2", "\u30E1\u30E2"},  // メモ
      {"\x87\x40", "\u2460"},            // ① of cp932 alone
      {"\x81\x60", "\uFF5E"},            // cp932 before Shift_JIS
  };
  testing::temp_folder dir;
  for (const Case& c : cases) {
    const text_read_result read = read_text_file(dir.write("in.txt", c.bytes), batch_text_order);
    EXPECT_EQ(read.status, text_read_status::ok);
    EXPECT_EQ(read.text, c.text);
  }
}

}  // namespace
}  // namespace tessaly
