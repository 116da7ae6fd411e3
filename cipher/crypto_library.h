// The standard cryptographic library under protected mode (libgcrypt):
// started once, and the few primitives that protected mode takes from it.
// Only this file's .cpp includes the library's header.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tessaly {

// Starts the library: to be called once at program start, before any
// worker thread; later calls do nothing. The functions below call it too, so
// that a test needs no start of its own. False when the library is too old
// to have AES-SIV (then protected mode cannot work).
bool start_crypto_library();

// HKDF-SHA256 (RFC 5869) with an empty salt: `out.size()` bytes from `ikm`
// and `info`. False when the library fails.
bool hkdf_sha256(std::span<const unsigned char> ikm, std::string_view info,
                 std::span<unsigned char> out);

// AES-256-SIV (RFC 5297) with the 64-byte `key` and two associated-data
// strings, `first` then `second`: the 16-byte tag into `tag` and the
// ciphertext, as long as `plain`, into `cipher`.
bool siv_encrypt(std::span<const unsigned char, 64> key, std::span<const unsigned char> first,
                 std::span<const unsigned char> second, std::span<const unsigned char> plain,
                 std::span<unsigned char, 16> tag, std::span<unsigned char> cipher);

// The reverse: false when the tag does not fit (a changed unit, another key)
// or the library fails; `plain` then holds nothing of worth.
bool siv_decrypt(std::span<const unsigned char, 64> key, std::span<const unsigned char> first,
                 std::span<const unsigned char> second, std::span<const unsigned char, 16> tag,
                 std::span<const unsigned char> cipher, std::span<unsigned char> plain);

// Overwrites `bytes` with zeros in a way the compiler keeps: for keys and
// texts that must not linger in memory.
void wipe(std::span<unsigned char> bytes);
void wipe(std::string& text);

}  // namespace tessaly
