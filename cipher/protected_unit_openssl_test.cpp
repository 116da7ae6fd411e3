// Protected units against a second, independent AES-SIV and HKDF (OpenSSL's)
// and a schoolbook base-9 conversion written here: what the program seals,
// OpenSSL opens, and the reverse, on random keys and texts.
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "cipher/protected_key.h"
#include "cipher/protected_unit.h"
#include "cipher/utf8.h"

namespace tessaly {
namespace {

using bytes = std::vector<unsigned char>;

// Derives by HKDF-SHA256 with no salt set, which HKDF takes as a block of zero bytes. The info
// string alone separates the outputs, so one master gives both the 64-byte sealing key and the
// 4-byte key id.
bytes openssl_hkdf(const protected_master& master, const std::string& info, std::size_t length) {
  bytes out(length);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  EXPECT_EQ(EVP_PKEY_derive_init(ctx), 1);
  EXPECT_EQ(EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()), 1);
  EXPECT_EQ(EVP_PKEY_CTX_set1_hkdf_key(ctx, master.data(), static_cast<int>(master.size())), 1);
  EXPECT_EQ(EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(info.data()),
                                        static_cast<int>(info.size())),
            1);
  EXPECT_EQ(EVP_PKEY_derive(ctx, out.data(), &length), 1);
  EVP_PKEY_CTX_free(ctx);
  return out;
}

// AES-256-SIV with the associated data "801" and then `kid`; gives tag | cipher
// when sealing, the plain block when opening (empty when the tag is wrong).
bytes openssl_siv(bool seal, const bytes& key, const bytes& kid, const bytes& input,
                  const bytes& tag = {}) {
  // The fetched cipher belongs to this function and is freed at the end. AES-256-SIV takes a
  // 64-byte key, two 256-bit halves for the tag and for the encryption, and here no IV.
  EVP_CIPHER* siv = EVP_CIPHER_fetch(nullptr, "AES-256-SIV", nullptr);
  EXPECT_NE(siv, nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EXPECT_EQ(EVP_CipherInit_ex2(ctx, siv, key.data(), nullptr, seal ? 1 : 0, nullptr), 1);
  // Opening needs the tag before any data goes in, because SIV starts its decryption counter from
  // the tag.
  if (!seal) {
    EXPECT_EQ(
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16, const_cast<unsigned char*>(tag.data())),
        1);
  }
  int length = 0;
  const unsigned char header[] = {'8', '0', '1'};
  // Each update without an output buffer adds one separate associated-data string. "801" and the
  // key id need two calls; one call with the joined 7 bytes would give another tag.
  EXPECT_EQ(EVP_CipherUpdate(ctx, nullptr, &length, header, 3), 1);
  EXPECT_EQ(EVP_CipherUpdate(ctx, nullptr, &length, kid.data(), static_cast<int>(kid.size())), 1);
  bytes out(input.size());
  const int updated =
      EVP_CipherUpdate(ctx, out.data(), &length, input.data(), static_cast<int>(input.size()));
  int final_length = 0;
  // A wrong tag is an expected outcome here, so it makes the result empty instead of failing an
  // expectation.
  const bool ok = updated == 1 && EVP_CipherFinal_ex(ctx, out.data() + length, &final_length) == 1;
  // The tag is known only after the whole input has been processed. It goes in front of the
  // ciphertext to match the order TAG | C inside a unit.
  if (ok && seal) {
    bytes sealed(16);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, sealed.data()), 1);
    sealed.insert(sealed.end(), out.begin(), out.end());
    out = sealed;
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(siv);
  return ok ? out : bytes{};
}

// Schoolbook base 9, digit by digit: 395 bytes from 998 digits and back.
bytes bytes_of_digits(const std::string& digits) {
  bytes value(395, 0);
  // Horner's scheme on a big-endian number: each digit multiplies the value by 9 and adds itself,
  // so "12" gives 1 and then 1 * 9 + 2 = 11.
  for (const char d : digits) {
    unsigned carry = static_cast<unsigned>(d - '0');
    for (std::size_t i = value.size(); i-- > 0;) {
      // At most 255 * 9 + 8 = 2303, so the carry never exceeds 8.
      const unsigned v = value[i] * 9u + carry;
      value[i] = static_cast<unsigned char>(v & 0xFF);
      carry = v >> 8;
    }
    // A carry left over means a number too large for 395 bytes, which 998 base-9 digits can
    // express.
    EXPECT_EQ(carry, 0u);
  }
  return value;
}

// Takes the value as a copy because the repeated division by 9 uses it up. Each pass yields the
// lowest remaining digit, so the string fills from its end: 258 leaves 28 with remainder 6, then 3
// with remainder 1, then 3, giving "316".
std::string digits_of_bytes(bytes value) {
  std::string digits(998, '0');
  for (std::size_t at = digits.size(); at-- > 0;) {
    unsigned remainder = 0;
    for (unsigned char& b : value) {
      const unsigned v = remainder << 8 | b;
      b = static_cast<unsigned char>(v / 9);
      remainder = v % 9;
    }
    digits[at] = static_cast<char>('0' + remainder);
  }
  return digits;
}

// The plain block as the format describes it, bit by bit.
bytes plain_block_of(const std::u32string& text) {
  bytes block(375, 0);
  // The count takes the first 8 bits and 100 fields take 2100 more; the rest of the 3000 bits stay
  // zero, so the block has one size for every text.
  block[0] = static_cast<unsigned char>(text.size());
  std::size_t bit = 8;
  for (const char32_t c : text) {
    for (int k = 20; k >= 0; --k, ++bit) {
      // Bits fill each byte from its highest bit down. For "A" (0x41) the set bits fall on
      // positions 22 and 28, and the block begins 01 00 02 08.
      if ((c >> k) & 1) block[bit / 8] |= static_cast<unsigned char>(1 << (7 - bit % 8));
    }
  }
  return block;
}

std::u32string random_text(std::mt19937& random) {
  std::u32string text(1 + random() % 100, U'a');
  for (char32_t& c : text) {
    do {
      // Draws again on a surrogate, since it is no scalar value and sealing would refuse the text.
      c = static_cast<char32_t>(random() % 0x110000);
    } while (c >= 0xD800 && c <= 0xDFFF);
  }
  return text;
}

TEST(ProtectedUnitAgainstOpenssl, BothWaysOnRandomKeysAndTexts) {
  // The fixed seed repeats the same keys and texts in every run, so a failing round can be
  // reproduced.
  std::mt19937 random(2027);
  for (int round = 0; round < 200; ++round) {
    protected_master master;
    for (unsigned char& b : master) b = static_cast<unsigned char>(random());
    const std::shared_ptr<const protected_key> key = protected_key::derive(master);
    const bytes siv_key = openssl_hkdf(master, "Tessaly protected v1 AES-256-SIV key", 64);
    const bytes kid = openssl_hkdf(master, "Tessaly protected v1 key id", 4);
    // Comparing the derived key and id first keeps a difference in HKDF apart from one in the
    // sealing.
    ASSERT_EQ(bytes(key->siv_key().begin(), key->siv_key().end()), siv_key);
    ASSERT_EQ(bytes(key->id().begin(), key->id().end()), kid);
    const std::u32string text = random_text(random);
    std::string utf8;
    for (const char32_t c : text) append_utf8(c, utf8);

    // Sealed here, opened by OpenSSL.
    const std::string unit = seal_protected_unit(text, *key);
    ASSERT_EQ(unit.substr(0, 3), "801");
    const bytes number = bytes_of_digits(unit.substr(3));
    // The 395 bytes split into the key id (0 to 3), the tag (4 to 19) and 375 bytes of ciphertext.
    ASSERT_EQ(bytes(number.begin(), number.begin() + 4), kid);
    const bytes tag(number.begin() + 4, number.begin() + 20);
    const bytes sealed(number.begin() + 20, number.end());
    ASSERT_EQ(openssl_siv(false, siv_key, kid, sealed, tag), plain_block_of(text));

    // Sealed by OpenSSL, opened here.
    bytes theirs = kid;
    const bytes tag_and_cipher = openssl_siv(true, siv_key, kid, plain_block_of(text));
    theirs.insert(theirs.end(), tag_and_cipher.begin(), tag_and_cipher.end());
    const std::string their_unit = "801" + digits_of_bytes(theirs);
    ASSERT_EQ(their_unit, unit);  // SIV is deterministic
    const protected_open_result opened = open_protected_unit(their_unit, key.get());
    ASSERT_EQ(opened.status, protected_open_status::opened);
    ASSERT_EQ(opened.text, utf8);
  }
}

}  // namespace
}  // namespace tessaly
