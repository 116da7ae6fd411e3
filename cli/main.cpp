// tessaly-cli: the command-line companion of the desktop program. It reads
// the same key file (the desktop program's, unless --key-file names another)
// and runs one command. Only new-key ever makes a key file.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/arguments.h"
#include "app/config_files.h"
#include "cipher/key_parameters.h"
#include "cli/commands.h"
#include "cli/key_file_trust.h"
#include "cli/key_location.h"
#include "cli/result_lines.h"
#include "cli/standard_streams.h"
#include "documents/temporary_files.h"

namespace {

std::string help_text(const std::string& default_key) {
  return "Usage: tessaly-cli [--key-file PATH] COMMAND [ARGUMENTS]\n"
         "\n"
         "Turns short texts (at most 100 characters; a character above U+FFFF counts 2)\n"
         "into encoded texts of 1001 decimal digits and back, with the key in the key\n"
         "file. Tessaly needs that file to decrypt what was encrypted with its key:\n"
         "back it up. Only new-key makes a key; the other commands only read it.\n"
         "Encoded texts keep a text from a glance, not from anyone who has Tessaly (it\n"
         "can read them without the key): use a standard encryption tool for secrets.\n"
         "\n"
         "Commands:\n"
         "  encode                     read one text from standard input and print\n"
         "                             its encoded text (\"0\" for an empty text); CR LF\n"
         "                             and a lone CR are line breaks, as in text files\n"
         "  decode                     read one encoded text from standard input and print\n"
         "                             the text it holds\n"
         "  encrypt [--single] FILE... encrypt .txt, .csv and .docx files beside themselves\n"
         "                             (an_ and ge_ files)\n"
         "  decrypt FILE...            decrypt encrypted (\"an_\") files beside themselves\n"
         "                             (fu_ files)\n"
         "  new-key                    write a new key to the key file; an existing file is\n"
         "                             never replaced, missing folders are made\n"
         "\n"
         "Options (before or after the command):\n"
         "  --key-file PATH  the key file. Default: the desktop program's key; " +
         tessaly::key_places_help() + "                   Here: " + default_key +
         "\n"
         "  --utf8           standard input and output in UTF-8 (see below)\n"
         "  --help           show this text\n"
         "\n" +
         tessaly::stream_encodings_help() +
         "\n"
         "Written files never replace a file: where a name is taken, the file gets the\n"
         "timestamp of the next free second. encrypt and decrypt print one line per\n"
         "file, its fields separated by TAB:\n"
         "  ok       INPUT  WRITTEN-FILE...\n"
         "  skipped  INPUT  not-an-file\n"
         "  error    INPUT  REASON  [WRITTEN-FILE...]\n"
         "REASON is unreadable, limit, unsupported-kind, undecodable (the fu_ file holds\n"
         "\"Error\" for such units), write-failed or out-of-memory.\n" +
         tessaly::path_fields_help() + "Other control characters are written as \\xHH.\n" +
         "\n"
         "Exit status: 0 done; 1 (encrypt, decrypt) some file not done as asked;\n"
         "2 wrong usage, missing or unusable key file, invalid input, or standard output\n"
         "that cannot be written; 3 more than 100 characters; 4 not an encoded text\n"
         "under this key.\n";
}

enum class command { none, encode, decode, encrypt, decrypt, new_key };

struct invocation {
  command what = command::none;
  std::string key_file;  // empty: the default
  bool help = false;
  bool single = false;
  bool utf8 = false;  // --utf8, or TESSALY_CLI_UTF8=1
  std::vector<std::string> files;
};

std::optional<command> command_named(std::string_view name) {
  if (name == "encode") return command::encode;
  if (name == "decode") return command::decode;
  if (name == "encrypt") return command::encrypt;
  if (name == "decrypt") return command::decrypt;
  if (name == "new-key") return command::new_key;
  return std::nullopt;
}

// Fills `call` from the arguments; a message for stderr when they are wrong.
std::optional<std::string> parse(const std::vector<std::string>& argv, invocation& call) {
  const int argc = static_cast<int>(argv.size());
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      call.help = true;
    } else if (!options_done && arg == "--key-file") {
      if (i + 1 >= argc || argv[i + 1].empty()) return "--key-file needs a PATH";
      call.key_file = argv[++i];
    } else if (!options_done && arg.starts_with("--key-file=")) {
      call.key_file = std::string(arg.substr(11));
      if (call.key_file.empty()) return "--key-file needs a PATH";
    } else if (!options_done && arg == "--utf8") {
      call.utf8 = true;
    } else if (!options_done && arg == "--single") {
      call.single = true;
    } else if (!options_done && arg.size() > 1 && arg.front() == '-') {
      return "unknown option " + std::string(arg);
    } else if (call.what == command::none) {
      const std::optional<command> named = command_named(arg);
      if (!named) return "unknown command " + std::string(arg);
      call.what = *named;
    } else {
      call.files.emplace_back(arg);
    }
  }
  if (call.help) return std::nullopt;
  switch (call.what) {
    case command::none:
      return "no command given";
    case command::encode:
    case command::decode:
      if (!call.files.empty()) return "encode and decode read standard input and take no FILE";
      if (call.single) return "--single belongs to encrypt";
      break;
    case command::encrypt:
      if (call.files.empty()) return "encrypt needs at least one FILE";
      break;
    case command::decrypt:
      if (call.files.empty()) return "decrypt needs at least one FILE";
      if (call.single) return "--single belongs to encrypt";
      break;
    case command::new_key:
      if (!call.files.empty()) return "new-key takes no FILE";
      if (call.single) return "--single belongs to encrypt";
      break;
  }
  return std::nullopt;
}

// Asked for in the environment, for scripts that run every command so.
bool utf8_from_environment() {
  const char* value = std::getenv("TESSALY_CLI_UTF8");
  return value != nullptr && std::string_view(value) == "1";
}

// Writes a new key file; never replaces one.
int make_new_key(const std::string& path, std::ostream& out, std::ostream& err) {
  switch (tessaly::create_key_file(path)) {
    case tessaly::new_key_outcome::created:
      out << "tessaly-cli: wrote a new key to " << path
          << "; back it up: without it nothing encrypted with this key can be decrypted\n";
      out.flush();
      return out ? tessaly::exit_done : tessaly::exit_usage;
    case tessaly::new_key_outcome::exists:
      err << "tessaly-cli: the key file " << path << " already exists; it was left as it is\n";
      break;
    case tessaly::new_key_outcome::failed:
      err << "tessaly-cli: the key file " << path << " cannot be created\n";
      break;
  }
  return tessaly::exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C, a closed terminal or kill during a write leave no temporary file.
  tessaly::remove_temporary_files_on_signals();
  std::ios::sync_with_stdio(false);
  invocation call;
  const std::optional<std::string> wrong = parse(tessaly::command_line_arguments(argc, argv), call);
  const tessaly::text_streams io = tessaly::open_text_streams(call.utf8 || utf8_from_environment());
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  if (wrong) {
    err << "tessaly-cli: " << *wrong << "\nTry 'tessaly-cli --help'.\n";
    return tessaly::exit_usage;
  }
  if (call.key_file.empty()) call.key_file = tessaly::default_key_file();
  if (call.help) {
    out << help_text(call.key_file);
    out.flush();
    return out ? tessaly::exit_done : tessaly::exit_usage;
  }
  // A key that another user could swap protects nothing from that user.
  if (std::optional<std::string> why = tessaly::untrusted_key_place(call.key_file)) {
    err << "tessaly-cli: the key file " << call.key_file << ' ' << *why
        << "; keep it in a folder of your own\n";
    return tessaly::exit_usage;
  }
  if (call.what == command::new_key) return make_new_key(call.key_file, out, err);

  // Keys are only read here: a missing file is an error, never a new key.
  const auto key_string = tessaly::read_existing_key_string(call.key_file);
  if (const auto* failure = std::get_if<tessaly::key_file_failure>(&key_string)) {
    err << "tessaly-cli: " << tessaly::describe(*failure, call.key_file);
    if (*failure == tessaly::key_file_failure::missing) {
      err << " (tessaly-cli new-key makes one; --key-file names another)";
    }
    err << '\n';
    return tessaly::exit_usage;
  }
  const std::optional<tessaly::key_parameters> key =
      tessaly::make_key_parameters(std::get<std::string>(key_string));
  if (!key) {
    err << "tessaly-cli: " << tessaly::describe(tessaly::key_file_failure::no_key, call.key_file)
        << '\n';
    return tessaly::exit_usage;
  }

  // The result lines name the files and what is written beside them.
  std::string names;
  for (const std::string& file : call.files) names += tessaly::escaped_field(file);
  tessaly::expect_output(names);

  switch (call.what) {
    case command::encode:
      return tessaly::cli_encode(*key, io.in, out, err);
    case command::decode:
      return tessaly::cli_decode(*key, io.in, out, err);
    case command::encrypt:
      return tessaly::cli_encrypt(*key, call.files, call.single, out, err);
    case command::decrypt:
      return tessaly::cli_decrypt(*key, call.files, out, err);
    case command::new_key:
    case command::none:
      break;
  }
  return tessaly::exit_usage;
}
