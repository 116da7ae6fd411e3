/*
 * Derives a cipher key and a 4-byte id from the 32 master bytes, and carries the master through
 * its one-line text form. Writing puts the derived id after the master digits; reading derives the
 * id again from those digits and compares the two, which is how a miscopied digit is noticed.
 * Reading also wipes its own copy of the master once the key is derived.
 */
#include "cipher/protected_key.h"

#include <string>
#include <tuple>

#include "cipher/crypto_library.h"

namespace tessaly {
namespace {

// Both derivations start from the same master, so the info strings keep them apart: with one
// shared string, the id, which units carry openly, would equal the first 4 bytes of the cipher
// key.
constexpr std::string_view siv_key_info = "Tessaly protected v1 AES-256-SIV key";
constexpr std::string_view key_id_info = "Tessaly protected v1 key id";
constexpr std::string_view line_prefix = "TPK1-";
constexpr char hex_digits[] = "0123456789abcdef";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 2 x out.size() hex digits of `text` into `out`.
bool read_hex(std::string_view text, std::span<unsigned char> out) {
  if (text.size() != 2 * out.size()) return false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return true;
}

void append_hex(std::span<const unsigned char> bytes, std::string& out) {
  for (const unsigned char b : bytes) {
    out += hex_digits[b >> 4];
    out += hex_digits[b & 15];
  }
}

}  // namespace

std::shared_ptr<const protected_key> protected_key::derive(const protected_master& master) {
  // The private constructor rules out make_shared. When either derivation fails, the half-filled
  // object is destroyed on return and its destructor wipes it.
  std::shared_ptr<protected_key> key(new protected_key);
  if (!hkdf_sha256(master, siv_key_info, key->siv_key_) ||
      !hkdf_sha256(master, key_id_info, key->id_)) {
    return nullptr;
  }
  return key;
}

protected_key::~protected_key() {
  wipe(siv_key_);
  wipe(id_);
}

std::string key_id_text(const protected_key_id& id) {
  std::string text;
  append_hex(id, text);
  return text;
}

protected_key_line_result read_protected_key_line(std::string_view content) {
  if (content.ends_with("\r\n")) {
    content.remove_suffix(2);
  } else if (content.ends_with('\n')) {
    content.remove_suffix(1);
  }
  constexpr std::size_t master_digits = 2 * protected_master_bytes;
  constexpr std::size_t id_digits = 2 * std::tuple_size_v<protected_key_id>;
  // The size test comes first so that the dash can be looked up: 5 + 64 + 1 + 8 = 78 characters,
  // with the dash at index 69.
  if (content.size() != line_prefix.size() + master_digits + 1 + id_digits ||
      !content.starts_with(line_prefix) || content[line_prefix.size() + master_digits] != '-') {
    return {protected_key_line_status::wrong_form, nullptr};
  }
  protected_master master{};
  protected_key_id written_id{};
  const bool read = read_hex(content.substr(line_prefix.size(), master_digits), master) &&
                    read_hex(content.substr(line_prefix.size() + master_digits + 1), written_id);
  std::shared_ptr<const protected_key> key = read ? protected_key::derive(master) : nullptr;
  // Comes after the derivation, which needs the master, and before the returns below, since even a
  // failed read may have filled part of it.
  wipe(master);
  if (!read) return {protected_key_line_status::wrong_form, nullptr};
  // A failing library is no key either; the file is then as good as unreadable.
  if (key == nullptr) return {protected_key_line_status::wrong_form, nullptr};
  if (key->id() != written_id) return {protected_key_line_status::wrong_id, nullptr};
  return {protected_key_line_status::loaded, std::move(key)};
}

std::string protected_key_line(const protected_master& master) {
  std::string line;
  line.reserve(80);  // no reallocation leaves a copy of the key behind
  line += line_prefix;
  append_hex(master, line);
  line += '-';
  if (std::shared_ptr<const protected_key> key = protected_key::derive(master)) {
    append_hex(key->id(), line);
  } else {
    // The line already holds the 64 master digits.
    wipe(line);
    return {};
  }
  line += '\n';
  return line;
}

}  // namespace tessaly
