// Strict text decoders for the three input encodings, and the encoder for
// the system code page. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

enum class text_encoding { utf8, shift_jis, cp932 };
using encoding_list = std::vector<text_encoding>;

// The orders in which inputs are tried, the first that decodes the whole
// file winning. Text files: batch encryption (and tessaly-cli encrypt) try
// cp932 first, single-file encryption (and encrypt --single) UTF-8 first.
// CSV files on the encryption side try UTF-8 first. Encrypted files hold
// digits written as UTF-8 and are read as UTF-8 alone.
inline const encoding_list batch_text_order{text_encoding::cp932, text_encoding::shift_jis,
                                            text_encoding::utf8};
inline const encoding_list single_file_text_order{text_encoding::utf8, text_encoding::shift_jis,
                                                  text_encoding::cp932};
inline const encoding_list csv_encryption_order{text_encoding::utf8, text_encoding::shift_jis,
                                                text_encoding::cp932};
inline const encoding_list encrypted_file_order{text_encoding::utf8};

// Decodes `bytes` as a whole into UTF-8. Any byte sequence that the encoding
// does not define gives nothing; no substitute character ever appears.
// A UTF-8 byte-order mark is kept as U+FEFF.
std::optional<std::string> decode_strict(text_encoding encoding, std::string_view bytes);

// Encodes UTF-8 `text` in the system code page (POSIX: the locale's codeset,
// where the C/POSIX locale counts as UTF-8; Windows: the ANSI code page).
// Gives nothing when a character cannot be represented.
std::optional<std::string> encode_system_code_page(std::string_view text);

// Decodes bytes in the system code page into UTF-8; nothing when invalid.
std::optional<std::string> decode_system_code_page(std::string_view bytes);

}  // namespace tessaly
