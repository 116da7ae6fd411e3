// The protected key: the 32 random bytes of a protected key file, and the
// two things derived from them, the AES-256-SIV key and the key id that
// every protected unit carries. Pure; any thread. Key bytes live only in
// these objects and are wiped when they go.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

inline constexpr std::size_t protected_master_bytes = 32;
using protected_master = std::array<unsigned char, protected_master_bytes>;
using protected_key_id = std::array<unsigned char, 4>;

class protected_key {
 public:
  // Derives both from `master` (HKDF-SHA256); nothing when the library fails.
  static std::shared_ptr<const protected_key> derive(const protected_master& master);
  ~protected_key();
  protected_key(const protected_key&) = delete;
  protected_key& operator=(const protected_key&) = delete;

  const std::array<unsigned char, 64>& siv_key() const { return siv_key_; }
  const protected_key_id& id() const { return id_; }

 private:
  protected_key() = default;
  std::array<unsigned char, 64> siv_key_{};
  protected_key_id id_{};
};

// The 8 lowercase hex digits of a key id, as users see it.
std::string key_id_text(const protected_key_id& id);

enum class protected_key_line_status {
  loaded,      // the key
  wrong_form,  // not "TPK1-" + 64 hex digits + "-" + 8 hex digits and a line feed
  wrong_id,    // the form holds, but the id is not the key's: a damaged copy
};

struct protected_key_line_result {
  protected_key_line_status status;
  std::shared_ptr<const protected_key> key;  // when loaded
};

// Reads the whole content of a protected key file. Lowercase hex is what the
// program writes; uppercase is read too, and the line feed may be CR LF (a
// copy that an editor or a mail program touched) or missing.
protected_key_line_result read_protected_key_line(std::string_view content);

// The content of a new protected key file for `master`: the line and its LF.
// Wipe it after writing.
std::string protected_key_line(const protected_master& master);

}  // namespace tessaly
