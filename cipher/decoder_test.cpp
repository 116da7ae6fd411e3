/*
 * Checks that decoding undoes encoding for unit counts 1 to 100 over a range of keys, and that
 * malformed input comes back as invalid with the text "Error". Round trips send generated text
 * through encode_text and then decode_text under the same key. Refusal cases either damage a good
 * encoding or go through assemble, which repeats the encoder's layout for payloads that
 * encode_text cannot produce. The last test runs the round trip from four threads that share the
 * schedule cache.
 */
#include "cipher/decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "cipher/encoder.h"
#include "cipher/fillers.h"
#include "cipher/schedule.h"
#include "cipher/substitution.h"

namespace tessaly {
namespace {

// An encoded text built around any payload digits, so that tests can make
// texts that the encoder itself never makes (lone surrogates, wrong codes).
std::string assemble(int n, const std::string& payload, const key_parameters& key) {
  // The fillers are computed from the payload as given, broken or not, so they still agree with it
  // and the payload stays the only defect. For n = 2 there are 16 payload digits and 982 fillers.
  const std::string fillers = make_filler_digits(payload, body_length - 8 * n);
  const interleave_schedule& schedule = schedule_for(n, key.tobisu);
  std::string layout = std::string(1, '0' + n / 100) + char('0' + n / 10 % 10) + char('0' + n % 10);
  for (int i = 0; i < body_length; ++i) {
    const int s = schedule.sources[i];
    // Source indices below 8 * n name payload digits, the rest name fillers: for n = 2, index 15
    // is the last payload digit and 16 is fillers[0].
    layout += s < 8 * n ? payload[s] : fillers[s - 8 * n];
  }
  // The last rtnum digits move to the front, so with 407 the header starts at index 407. An rtnum
  // of 0 works because substr at exactly the string's length gives an empty string instead of
  // throwing.
  return layout.substr(1001 - key.rtnum) + layout.substr(0, 1001 - key.rtnum);
}

// Takes UTF-16 directly, because a detour through UTF-8 would turn a lone surrogate into U+FFFD
// before it reached the payload.
std::string payload_of(std::u16string_view units) {
  std::string digits;
  append_payload_digits(units, digits);
  return digits;
}

// Appends one character as UTF-8 and returns how many UTF-16 units it takes.
int append_character(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += char(cp);
    return 1;
  }
  if (cp < 0x800) {
    out += char(0xc0 | cp >> 6);
  } else if (cp < 0x10000) {
    out += char(0xe0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3f));
  } else {
    out += char(0xf0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3f));
    out += char(0x80 | (cp >> 6 & 0x3f));
  }
  // The lowest six bits close every multi-byte form, so the branches above leave them out: 0x1f600
  // gives F0 9F 98 and then 80 here.
  out += char(0x80 | (cp & 0x3f));
  return cp < 0x10000 ? 1 : 2;
}

// A text of exactly `units` UTF-16 units mixing ASCII, NUL, LF, tab,
// Japanese, the last BMP code points and emoji.
std::string sample_text(int units, std::uint32_t seed) {
  static const std::uint32_t pool[] = {'a',    'Z',     '0',      0,      '\n',   '\t',
                                       '\r',   0x3042,  0x6697,   0xff21, 0xfffd, 0xffff,
                                       0xe000, 0x1f600, 0x10ffff, 0x10000};
  std::string text;
  int used = 0;
  while (used < units) {
    seed = seed * 1664525u + 1013904223u;
    // The index comes from the high half of the seed, since the low bits of a generator modulo
    // 2^32 repeat after short periods.
    std::uint32_t cp = pool[(seed >> 16) % std::size(pool)];
    // A surrogate pair does not fit when a single unit is left, so a one-unit letter takes its
    // place and the total never overshoots.
    if (cp >= 0x10000 && used + 2 > units) cp = 'x';
    used += append_character(cp, text);
  }
  return text;
}

TEST(Decoder, RoundTripForEveryLengthAndInterval) {
  for (int n = 1; n <= 100; ++n) {
    const std::string text = sample_text(n, static_cast<std::uint32_t>(n));
    // These are the intervals that last-two-digit values 0 to 59 give after 9 is added.
    for (int tobisu = 9; tobisu <= 68; ++tobisu) {
      for (int rtnum : {0, 1, 407, 959, 1000}) {
        const key_parameters key{tobisu, rtnum};
        // Starts at 0 for each encoding, as a running total would soon pass the limit of 100 and
        // the encoder would refuse the text.
        int aacnt = 0;
        const encode_result encoded = encode_text(text, key, aacnt);
        ASSERT_EQ(encoded.status, encode_status::encoded);
        ASSERT_EQ(aacnt, n);
        const decode_result decoded = decode_text(encoded.digits, key);
        ASSERT_EQ(decoded.status, decode_status::decoded) << n << " " << tobisu << " " << rtnum;
        ASSERT_EQ(decoded.text, text) << n << " " << tobisu << " " << rtnum;
      }
    }
  }
}

TEST(Decoder, RoundTripOfSpecialCharacters) {
  const key_parameters key{18, 407};
  // The NUL case needs the count constructor, because a plain literal would end at the NUL. The
  // BOM literal is split so that the B is not read as one more hexadecimal digit of the escape.
  const std::string cases[] = {
      std::string(1, '\0'),
      "\n",
      "\r\n",
      "\xF0\x9F\x98\x80",                              // emoji U+1F600
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",  // emoji joined by ZWJ
      "\xEF\xBB\xBF"
      "BOM",
      "\xF4\x8F\xBF\xBF",  // U+10FFFF
  };
  for (const std::string& text : cases) {
    int aacnt = 0;
    const decode_result decoded = decode_text(encode_text(text, key, aacnt).digits, key);
    EXPECT_EQ(decoded.status, decode_status::decoded);
    EXPECT_EQ(decoded.text, text);
  }
}

TEST(Decoder, MarkersEAndZero) {
  const key_parameters key{9, 0};
  // A leading E is enough, whatever follows it, and the decoded text is "Error" even for a bare
  // "E".
  for (const char* unit : {"E", "Error", "Exyz", "E123"}) {
    const decode_result decoded = decode_text(unit, key);
    EXPECT_EQ(decoded.status, decode_status::error_marker) << unit;
    EXPECT_EQ(decoded.text, "Error");
  }
  const decode_result empty = decode_text("0", key);
  EXPECT_EQ(empty.status, decode_status::decoded);
  EXPECT_EQ(empty.text, "");
}

TEST(Decoder, RefusesWhatIsNoEncodedText) {
  const key_parameters key{9, 0};
  int aacnt = 0;
  const std::string good = encode_text("ab", key, aacnt).digits;
  std::string with_letter = good;
  with_letter[500] = 'x';
  // The full-width digit takes three bytes, so 998 + 3 keeps the size at 1001 and a length check
  // alone cannot refuse it.
  std::string with_fullwidth_digit = good.substr(0, 998) + "\xEF\xBC\x91";  // U+FF11
  const std::u16string lone_high = {0xd83d, u'a'};
  const std::u16string lone_low = {u'a', 0xde00};
  const std::u16string misordered = {0xde00, 0xd83d};
  const std::u16string high_at_end = {u'a', 0xd83d};
  // Body index 2 always holds a filler digit (every pass puts one there).
  std::string changed_filler = good;
  // The 3 skips the header, which stands at the front because rtnum is 0. A 9 wraps to 0, so the
  // character stays a digit and only its value is wrong.
  changed_filler[3 + 2] = changed_filler[5] == '9' ? '0' : char(changed_filler[5] + 1);
  std::string no_code = payload_of(u"ab");
  // Each unit takes eight payload digits, so index 8 begins the code of the first hexadecimal
  // digit of 'b'.
  no_code[8] = '0';
  no_code[9] = '0';  // "00" is no code of the table
  const struct {
    const char* what;
    std::string unit;
  } cases[] = {
      {"empty", ""},
      {"one digit", "1"},
      {"empty marker with line feed", "0\n"},
      {"1000 digits", good.substr(0, 1000)},
      {"1002 digits", good + "0"},
      {"line feed added", good + "\n"},
      {"letter inside", with_letter},
      {"non-ASCII digit", with_fullwidth_digit},
      {"header 000", "000" + good.substr(3)},
      {"header 101", "101" + good.substr(3)},
      {"header 999", "999" + good.substr(3)},
      {"a filler digit changed", changed_filler},
      {"pair that is no code", assemble(2, no_code, key)},
      {"lone high surrogate", assemble(2, payload_of(lone_high), key)},
      {"lone low surrogate", assemble(2, payload_of(lone_low), key)},
      {"misordered surrogates", assemble(2, payload_of(misordered), key)},
      {"high surrogate at the end", assemble(2, payload_of(high_at_end), key)},
  };
  for (const auto& c : cases) {
    const decode_result decoded = decode_text(c.unit, key);
    EXPECT_EQ(decoded.status, decode_status::invalid) << c.what;
    EXPECT_EQ(decoded.text, "Error") << c.what;
  }
  // The helper itself makes texts that decode when the payload is sound.
  EXPECT_EQ(decode_text(assemble(2, payload_of(u"ab"), key), key).text, "ab");
}

// Workers of several flows encode and decode at once, also while schedules
// for intervals not used before are being built.
TEST(Decoder, WorkersShareTheSchedulesSafely) {
  std::vector<std::thread> workers;
  // Each worker writes only its own element and the vector is never resized, so the counts need no
  // lock.
  std::vector<int> failures(4, 0);
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([w, &failures] {
      // The other tests here use intervals 9 to 68, so these schedules are not built by them. All
      // workers walk the same order and therefore compete to build the same slots.
      for (int tobisu = 69; tobisu <= 76; ++tobisu) {
        for (int n = 1; n <= 100; ++n) {
          const key_parameters key{tobisu, 7 * n + w};
          const std::string text = sample_text(n, static_cast<std::uint32_t>(n * 31 + w));
          int aacnt = 0;
          if (decode_text(encode_text(text, key, aacnt).digits, key).text != text) ++failures[w];
        }
      }
    });
  }
  // Joining comes before the comparison, so that no worker can still be writing its count.
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace tessaly
