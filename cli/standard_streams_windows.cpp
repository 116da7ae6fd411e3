#include <windows.h>

#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "cipher/utf8.h"
#include "cli/standard_streams.h"
#include "documents/text_encodings.h"
#include "documents/wide_text.h"

namespace tessaly {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// Never part of UTF-8: what an input reads as from its first undecodable byte.
constexpr char not_utf8 = '\xFF';

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Lone surrogates and broken sequences become U+FFFD: a console shows what
// it can.
std::string utf8_from_wide(std::wstring_view wide) {
  return utf8_of_wide(wide, ill_formed::replaced).value_or(std::string());
}

std::wstring wide_from_utf8(std::string_view utf8) {
  return wide_text(utf8, ill_formed::replaced).value_or(std::wstring());
}

// The longest prefix of `bytes` that holds whole characters of the code page:
// a lead byte at the end waits for its trail byte.
std::size_t whole_code_page_characters(std::string_view bytes) {
  const UINT code_page = GetACP();
  std::size_t i = 0;
  while (i < bytes.size()) {
    const bool lead = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[i]));
    if (lead && i + 1 >= bytes.size()) break;
    i += lead ? 2 : 1;
  }
  return i;
}

bool write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool write_console(HANDLE handle, std::wstring_view wide) {
  while (!wide.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ||
        written == 0)
      return false;
    wide.remove_prefix(written);
  }
  return true;
}

// Standard input as UTF-8, read as the commands ask for more.
class input_buffer : public std::streambuf {
 public:
  input_buffer(HANDLE handle, bool utf8)
      : handle_(handle),
        console_(is_console(handle)),
        form_(utf8 || GetACP() == CP_UTF8 ? form::utf8 : form::undecided) {}

  std::string encoding_name() const {
    if (console_ || form_ == form::utf8) return "UTF-8";
    return "code page " + std::to_string(GetACP());
  }

 protected:
  int_type underflow() override {
    while (gptr() == egptr()) {
      if (ended_) return traits_type::eof();
      text_.clear();
      if (console_) {
        read_console();
      } else {
        read_bytes();
      }
      setg(text_.data(), text_.data(), text_.data() + text_.size());
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  enum class form { undecided, code_page, utf8 };

  // Typed lines end in CR LF, which become LF as in any text read on
  // Windows; Ctrl-Z ends the input.
  void read_console() {
    wchar_t chunk[1024];
    DWORD got = 0;
    if (!ReadConsoleW(handle_, chunk, 1024, &got, nullptr)) throw std::ios_base::failure("read");
    std::wstring wide = pending_wide_ + std::wstring(chunk, got);
    pending_wide_.clear();
    if (got == 0) ended_ = true;
    if (const std::size_t end = wide.find(L'\x1A'); end != std::wstring::npos) {
      wide.resize(end);
      ended_ = true;
    }
    std::wstring lines;
    for (std::size_t i = 0; i < wide.size(); ++i) {
      if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') continue;
      lines += wide[i];
    }
    // A CR or a high surrogate at the end waits for what follows it.
    if (!ended_ && !lines.empty() && (lines.back() == L'\r' || IS_HIGH_SURROGATE(lines.back()))) {
      pending_wide_ = lines.back();
      lines.pop_back();
    }
    text_ = utf8_from_wide(lines);
  }

  void read_bytes() {
    char chunk[4096];
    DWORD got = 0;
    if (!ReadFile(handle_, chunk, sizeof chunk, &got, nullptr)) {
      // The writer's end of a pipe closed: the end of the input.
      if (GetLastError() != ERROR_BROKEN_PIPE) throw std::ios_base::failure("read");
      got = 0;
    }
    if (got == 0) ended_ = true;
    pending_.append(chunk, got);
    if (form_ == form::undecided) {
      if (!ended_ && pending_.size() < byte_order_mark.size() &&
          byte_order_mark.starts_with(pending_))
        return;  // perhaps a mark: wait for its other bytes
      if (pending_.starts_with(byte_order_mark)) {
        pending_.erase(0, byte_order_mark.size());
        form_ = form::utf8;
      } else {
        form_ = form::code_page;
      }
    }
    if (form_ == form::utf8) {
      text_.swap(pending_);
      pending_.clear();
      return;
    }
    const std::size_t whole = ended_ ? pending_.size() : whole_code_page_characters(pending_);
    std::optional<std::string> text =
        decode_system_code_page(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    if (!text) {
      text_ = std::string(1, not_utf8);
      ended_ = true;
      return;
    }
    text_ = std::move(*text);
  }

  HANDLE handle_;
  bool console_;
  form form_;
  bool ended_ = false;
  std::string pending_;        // bytes not yet decoded
  std::wstring pending_wide_;  // console characters held back
  std::string text_;           // the get area
};

// Standard output or errors: UTF-8 text collected until a flush, then
// written in the stream's encoding.
class output_buffer : public std::streambuf {
 public:
  enum class use { output, errors };

  output_buffer(HANDLE handle, bool utf8, use what)
      : handle_(handle),
        console_(is_console(handle)),
        form_(utf8 || GetACP() == CP_UTF8 ? form::utf8
              : what == use::errors       ? form::lossy_code_page
                                          : form::undecided) {}

  void expect(std::string_view text) { expected_ += text; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    pending_.append(data, static_cast<std::size_t>(size));
    return size;
  }

  int sync() override {
    const std::size_t whole = whole_characters_length(pending_);
    const std::string text = pending_.substr(0, whole);
    pending_.erase(0, whole);
    return write(text) ? 0 : -1;
  }

 private:
  // undecided: the code page unless the first text (with what is expected)
  // does not fit it, then marked UTF-8 for good. Errors are read by people:
  // a character the code page lacks becomes its default character there.
  enum class form { undecided, code_page, marked_utf8, utf8, lossy_code_page };

  bool write(const std::string& text) {
    if (text.empty()) return true;
    if (console_) return write_console(handle_, wide_from_utf8(text));
    if (form_ == form::undecided) {
      const bool fits = encode_system_code_page(expected_ + text).has_value();
      form_ = fits ? form::code_page : form::marked_utf8;
      if (!fits && !write_all(handle_, byte_order_mark)) return false;
    }
    switch (form_) {
      case form::code_page: {
        // Only what was not expected can fail here: the stream is bad then.
        std::optional<std::string> bytes = encode_system_code_page(text);
        return bytes && write_all(handle_, *bytes);
      }
      case form::lossy_code_page: {
        const std::wstring wide = wide_from_utf8(text);
        const int size = static_cast<int>(wide.size());
        const int length =
            WideCharToMultiByte(GetACP(), 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0)
          WideCharToMultiByte(GetACP(), 0, wide.data(), size, bytes.data(), length, nullptr,
                              nullptr);
        return write_all(handle_, bytes);
      }
      case form::marked_utf8:
      case form::utf8:
      case form::undecided:
        return write_all(handle_, text);
    }
    return false;
  }

  HANDLE handle_;
  bool console_;
  form form_;
  std::string expected_;
  std::string pending_;
};

struct standard_streams {
  explicit standard_streams(bool utf8)
      : in_buffer(GetStdHandle(STD_INPUT_HANDLE), utf8),
        out_buffer(GetStdHandle(STD_OUTPUT_HANDLE), utf8, output_buffer::use::output),
        err_buffer(GetStdHandle(STD_ERROR_HANDLE), utf8, output_buffer::use::errors),
        in(&in_buffer),
        out(&out_buffer),
        err(&err_buffer) {
    err.setf(std::ios_base::unitbuf);
  }
  input_buffer in_buffer;
  output_buffer out_buffer;
  output_buffer err_buffer;
  std::istream in;
  std::ostream out;
  std::ostream err;
};

standard_streams* g_streams = nullptr;

}  // namespace

text_streams open_text_streams(bool utf8) {
  // Lives until the process ends; the commands flush what they write.
  g_streams = new standard_streams(utf8);
  return {g_streams->in, g_streams->out, g_streams->err};
}

void expect_output(std::string_view text) {
  if (g_streams) g_streams->out_buffer.expect(text);
}

std::string input_encoding_name() {
  return g_streams ? g_streams->in_buffer.encoding_name() : "UTF-8";
}

std::string stream_encodings_help() {
  return "A console is read and written in its own characters, whatever its code page\n"
         "(end typed input with Ctrl-Z and Enter). Pipes and files carry the system\n"
         "code page (here " +
         std::to_string(GetACP()) +
         "); input that begins with a UTF-8 byte-order mark is read as UTF-8,\n"
         "and output that the code page cannot hold is written as UTF-8 behind one.\n"
         "--utf8, or TESSALY_CLI_UTF8=1 in the environment, makes pipes and files carry\n"
         "UTF-8 both ways, byte-order marks included, as on Linux.\n";
}

}  // namespace tessaly
