// tessaly-cli encode and decode: one text unit through the cipher.
#include <iostream>
#include <iterator>
#include <string>

#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "cli/commands.h"
#include "documents/text_encodings.h"

namespace tessaly {
namespace {

std::string read_all(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Flushes standard output; a write that failed there is no success.
int finish_output(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return exit_done;
  err << "tessaly-cli: cannot write the standard output\n";
  return exit_usage;
}

}  // namespace

int cli_encode(const key_parameters& key, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string bytes = read_all(in);
  if (in.bad()) {
    err << "tessaly-cli: cannot read the standard input\n";
    return exit_usage;
  }
  // No line-end conversion and no byte-order mark removal: the unit as it is.
  if (!decode_strict(text_encoding::utf8, bytes)) {
    err << "tessaly-cli: the standard input is not valid UTF-8\n";
    return exit_usage;
  }
  int aacnt = 0;
  const encode_result result = encode_text(bytes, key, aacnt);
  if (result.status == encode_status::limit_error) {
    err << "tessaly-cli: the text has " << aacnt
        << " characters (UTF-16 units); at most 100 can be encrypted\n";
    return exit_over_limit;
  }
  out << result.digits << '\n';
  return finish_output(out, err);
}

int cli_decode(const key_parameters& key, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string unit = read_all(in);
  if (in.bad()) {
    err << "tessaly-cli: cannot read the standard input\n";
    return exit_usage;
  }
  std::size_t begin = 0, end = unit.size();
  while (begin < end && is_ascii_space(unit[begin])) ++begin;
  while (end > begin && is_ascii_space(unit[end - 1])) --end;
  const decode_result result = decode_text(std::string_view(unit).substr(begin, end - begin), key);
  if (result.status == decode_status::invalid) {
    err << "tessaly-cli: the input is not an encoded text under this key\n";
    return exit_not_encoded;
  }
  out << result.text;
  return finish_output(out, err);
}

}  // namespace tessaly
