// Strict text decoders for the three input encodings, and the encoder for
// the system code page. Pure functions; any thread.
//
// The system code page and batch_text_order are implemented by
// documents/system_code_page_posix.cpp and
// documents/system_code_page_windows.cpp; the rest is shared.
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
// the system's own encoding first: UTF-8, cp932, Shift_JIS on POSIX, where
// text files are UTF-8; cp932, Shift_JIS, UTF-8 on Windows, whose code page
// is cp932 (system_code_page_*.cpp). Single-file encryption (and encrypt
// --single) try UTF-8 first. CSV files on the encryption side try UTF-8
// first. Encrypted files hold digits written as UTF-8 and are read as UTF-8
// alone.
extern const encoding_list batch_text_order;
inline const encoding_list single_file_text_order{text_encoding::utf8, text_encoding::shift_jis,
                                                  text_encoding::cp932};
inline const encoding_list csv_encryption_order{text_encoding::utf8, text_encoding::shift_jis,
                                                text_encoding::cp932};
inline const encoding_list encrypted_file_order{text_encoding::utf8};

// Decodes `bytes` as a whole into UTF-8. Any byte sequence that the encoding
// does not define gives nothing; no substitute character ever appears.
// A UTF-8 byte-order mark is kept as U+FEFF.
std::optional<std::string> decode_strict(text_encoding encoding, std::string_view bytes);

// The name of `encoding` as the help texts write it ("UTF-8", "Shift_JIS", "cp932").
std::string_view encoding_name(text_encoding encoding);

// The Unicode form that a byte-order mark at the start of `bytes` names;
// the UTF-8 mark is not among them (UTF-8 is in every encoding list). A
// file that begins with FF FE 00 00 is taken as UTF-32.
enum class unicode_mark { none, utf16_le, utf16_be, utf32_le, utf32_be };
unicode_mark unicode_mark_of(std::string_view bytes);

// `bytes`, which begin with the mark of `form` (not none), as UTF-8; the
// mark stays as U+FEFF, as a UTF-8 file's does, so that the same text saved
// in either form reads the same. Nothing for a lone surrogate, a value
// above U+10FFFF or a cut-off unit.
std::optional<std::string> decode_marked_unicode(unicode_mark form, std::string_view bytes);

// Encodes UTF-8 `text` in the system code page (POSIX: the locale's codeset,
// where the C/POSIX locale counts as UTF-8; Windows: the ANSI code page).
// Gives nothing when a character cannot be represented.
std::optional<std::string> encode_system_code_page(std::string_view text);

// Decodes bytes in the system code page into UTF-8; nothing when invalid.
std::optional<std::string> decode_system_code_page(std::string_view bytes);

}  // namespace tessaly
