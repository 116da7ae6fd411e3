/*
 * Wraps libgcrypt to derive keys with HKDF-SHA256, to seal and open data with AES-SIV, and to wipe
 * secrets from memory. Derivation and both SIV directions first go through the one-time library
 * start, so callers need no set order, and they report failure as false. Handles live in small
 * owners that close them on every return path. Output lengths are checked before any cipher work,
 * and the buffers belong to the caller.
 */
#include "cipher/crypto_library.h"

#include <gcrypt.h>

#include <array>
#include <mutex>

namespace tessaly {
namespace {

// libgcrypt 1.10 brought AES-SIV.
constexpr const char* oldest_version = "1.10.0";

// Owns one handle, null until opened. A copy would close the same handle twice, so it is passed by
// reference.
struct cipher_handle {
  gcry_cipher_hd_t handle = nullptr;
  ~cipher_handle() {
    // Closing wipes the key schedule the handle holds.
    if (handle != nullptr) gcry_cipher_close(handle);
  }
};

struct mac_handle {
  gcry_mac_hd_t handle = nullptr;
  ~mac_handle() {
    if (handle != nullptr) gcry_mac_close(handle);
  }
};

// A handle keyed with `key` and fed with both associated-data strings: in
// libgcrypt's SIV each authenticate call is one string, and the "nonce" the
// last one before the text.
bool siv_handle(cipher_handle& siv, std::span<const unsigned char, 64> key,
                std::span<const unsigned char> first, std::span<const unsigned char> second) {
  if (!start_crypto_library()) return false;
  // The order is fixed: the key comes before any associated data, and `second` goes last because
  // it ends that data. The chain stops at the first failure, and the caller's cipher_handle then
  // closes whatever was opened.
  return gcry_cipher_open(&siv.handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_SIV, 0) == 0 &&
         gcry_cipher_setkey(siv.handle, key.data(), key.size()) == 0 &&
         gcry_cipher_authenticate(siv.handle, first.data(), first.size()) == 0 &&
         gcry_cipher_setiv(siv.handle, second.data(), second.size()) == 0;
}

// The two messages are authenticated as if joined, with no separator between them; an empty
// `message_b` adds nothing. `length` goes in as the buffer size and comes back as the bytes
// written, which must be all 32.
bool hmac_sha256(std::span<const unsigned char> key, std::span<const unsigned char> message_a,
                 std::span<const unsigned char> message_b, std::span<unsigned char, 32> out) {
  mac_handle mac;
  std::size_t length = out.size();
  return gcry_mac_open(&mac.handle, GCRY_MAC_HMAC_SHA256, 0, nullptr) == 0 &&
         gcry_mac_setkey(mac.handle, key.data(), key.size()) == 0 &&
         gcry_mac_write(mac.handle, message_a.data(), message_a.size()) == 0 &&
         gcry_mac_write(mac.handle, message_b.data(), message_b.size()) == 0 &&
         gcry_mac_read(mac.handle, out.data(), &length) == 0 && length == out.size();
}

}  // namespace

// The first call does the setup while concurrent callers wait for it in call_once. The outcome is
// final: after a failure each later call returns false without another try.
bool start_crypto_library() {
  static std::once_flag once;
  static bool usable = false;
  std::call_once(once, [] {
    // This call also initialises libgcrypt, so it has to come before the control calls; it returns
    // null when the library is older than asked for.
    if (gcry_check_version(oldest_version) == nullptr) return;
    // Keys are wiped by the program itself; libgcrypt's locked pool would
    // need privileges and print warnings without them.
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    usable = true;
  });
  return usable;
}

bool hkdf_sha256(std::span<const unsigned char> ikm, std::string_view info,
                 std::span<unsigned char> out) {
  // The block counter is a single byte starting at 1, so 255 blocks of 32 bytes, 8160 in all, are
  // the most that can be derived. A refusal here leaves `out` untouched.
  if (!start_crypto_library() || out.size() > 255 * 32) return false;
  const std::array<unsigned char, 32> salt{};  // the empty salt: HashLen zeros
  std::array<unsigned char, 32> prk{};
  std::array<unsigned char, 32> block{};
  bool ok = hmac_sha256(salt, ikm, {}, prk);
  std::size_t done = 0;
  std::size_t block_length = 0;  // T(0) is empty
  // For 80 bytes of output the loop runs three times: the first message has no previous block, the
  // next two begin with the 32 bytes before them, and only 16 bytes of the last block are used.
  for (unsigned char counter = 1; ok && done < out.size(); ++counter) {
    // T(i) = HMAC(PRK, T(i-1) | info | i)
    std::array<unsigned char, 32 + 256> message{};
    std::size_t length = 0;
    for (std::size_t k = 0; k < block_length; ++k) message[length++] = block[k];
    for (const char c : info) message[length++] = static_cast<unsigned char>(c);
    message[length++] = counter;
    ok = info.size() <= 255 &&
         hmac_sha256(prk, std::span<const unsigned char>(message.data(), length), {}, block);
    wipe(message);
    block_length = block.size();
    for (std::size_t k = 0; ok && k < block.size() && done < out.size(); ++k)
      out[done++] = block[k];
  }
  wipe(prk);
  wipe(block);
  // A failure in a later round would otherwise leave the earlier blocks of key material in `out`.
  if (!ok) wipe(out);
  return ok;
}

// No random nonce is involved: the same key, strings and plain text give the same tag and cipher
// text. The 64-byte key is two AES-256 keys, one for the tag and one for the encryption. The tag
// is read after encryption, which computes it.
bool siv_encrypt(std::span<const unsigned char, 64> key, std::span<const unsigned char> first,
                 std::span<const unsigned char> second, std::span<const unsigned char> plain,
                 std::span<unsigned char, 16> tag, std::span<unsigned char> cipher) {
  if (cipher.size() != plain.size()) return false;
  cipher_handle siv;
  return siv_handle(siv, key, first, second) &&
         gcry_cipher_encrypt(siv.handle, cipher.data(), cipher.size(), plain.data(),
                             plain.size()) == 0 &&
         gcry_cipher_gettag(siv.handle, tag.data(), tag.size()) == 0;
}

bool siv_decrypt(std::span<const unsigned char, 64> key, std::span<const unsigned char> first,
                 std::span<const unsigned char> second, std::span<const unsigned char, 16> tag,
                 std::span<const unsigned char> cipher, std::span<unsigned char> plain) {
  if (cipher.size() != plain.size()) return false;
  cipher_handle siv;
  // The tag is checked by the decryption itself, which then fails.
  const bool ok = siv_handle(siv, key, first, second) &&
                  gcry_cipher_set_decryption_tag(siv.handle, tag.data(), tag.size()) == 0 &&
                  gcry_cipher_decrypt(siv.handle, plain.data(), plain.size(), cipher.data(),
                                      cipher.size()) == 0;
  // SIV computes its tag over the plain text, so `plain` may already be written when the mismatch
  // is found; clearing it keeps unverified text from the caller.
  if (!ok) wipe(plain);
  return ok;
}

// Writing through a volatile pointer keeps the compiler from dropping stores to memory that is not
// read again.
void wipe(std::span<unsigned char> bytes) {
  volatile unsigned char* p = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

void wipe(std::string& text) {
  volatile char* p = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
  // Comes last, since clearing first would set the size to 0 and the loop would overwrite nothing.
  text.clear();
}

}  // namespace tessaly
