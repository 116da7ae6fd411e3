// tessaly-cli encode and decode: one text unit through the cipher.
#include <exception>
#include <iostream>
#include <string>

#include "cipher/unit_cipher.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "cli/unit_input.h"
#include "documents/text_encodings.h"

namespace tessaly {
namespace {

// Flushes standard output; a write that failed there is no success.
int finish_output(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return exit_done;
  err << "tessaly-cli: cannot write the standard output\n";
  return exit_usage;
}

// Runs one command so that nothing it throws leaves it: a stream that fails
// to read (standard input a folder) or memory that runs out ends it with the
// usage status and a message.
template <typename Command>
int without_exceptions(std::ostream& err, Command&& command) noexcept {
  try {
    return command();
  } catch (const std::exception&) {
    // Nothing to tell beyond the fact: the command did not finish.
  } catch (...) {
  }
  try {
    err << "tessaly-cli: cannot read the standard input\n";
  } catch (...) {
  }
  return exit_usage;
}

// One line on why decode read no text; a unit sealed with a protected key
// that is not loaded names that key, so that the user knows which to fetch.
std::string why_not_decoded(const unit_decode_result& result, unit_input_status input) {
  if (input == unit_input_status::too_long)
    return "the input is not an encoded text under this key";
  switch (result.refusal) {
    case unit_refusal::other_protected_key:
      return "the input was encrypted with the protected key " + result.key_id +
             ", not with the loaded one";
    case unit_refusal::no_protected_key:
      return "the input was encrypted with the protected key " + result.key_id +
             ", and no protected key is loaded";
    case unit_refusal::later_version:
      return "the input was encrypted in protected mode by a later version of Tessaly";
    case unit_refusal::damaged:
    case unit_refusal::none:
      break;
  }
  return "the input is not an encoded text under this key";
}

int encode_command(const key_parameters& key, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  const unit_input input = read_text_unit(in);
  switch (input.status) {
    case unit_input_status::ok:
      break;
    case unit_input_status::unreadable:
      err << "tessaly-cli: cannot read the standard input\n";
      return exit_usage;
    case unit_input_status::invalid_utf8:
      err << "tessaly-cli: the standard input is not valid text in " << input_encoding_name()
          << '\n';
      return exit_usage;
    case unit_input_status::too_long:
      err << "tessaly-cli: the text has more than 100 characters (UTF-16 units); at most 100 "
             "can be encrypted\n";
      return exit_over_limit;
  }
  int aacnt = 0;
  const encode_result result = encode_unit(input.bytes, key, aacnt);
  if (result.status == encode_status::limit_error) {
    err << "tessaly-cli: the text has " << aacnt
        << " characters (UTF-16 units); at most 100 can be encrypted\n";
    return exit_over_limit;
  }
  out << result.digits << '\n';
  return finish_output(out, err);
}

int decode_command(const key_parameters& key, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  const unit_input input = read_encoded_unit(in);
  if (input.status == unit_input_status::unreadable) {
    err << "tessaly-cli: cannot read the standard input\n";
    return exit_usage;
  }
  // A unit too long for an encoded text is refused like any other that is
  // none; one that begins with "E" is the decoder's own "Error".
  const unit_decode_result result = decode_unit(input.bytes, key);
  if (result.status == decode_status::invalid || input.status == unit_input_status::too_long) {
    err << "tessaly-cli: " << why_not_decoded(result, input.status) << '\n';
    return exit_not_encoded;
  }
  out << result.text;
  return finish_output(out, err);
}

}  // namespace

int cli_encode(const key_parameters& key, std::istream& in, std::ostream& out, std::ostream& err) {
  return without_exceptions(err, [&] { return encode_command(key, in, out, err); });
}

int cli_decode(const key_parameters& key, std::istream& in, std::ostream& out, std::ostream& err) {
  return without_exceptions(err, [&] { return decode_command(key, in, out, err); });
}

}  // namespace tessaly
