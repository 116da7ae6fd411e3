// tessaly-cli: the command-line companion of the desktop program. It reads
// (and on the first start creates) the same key file, conf/tt.hed in the
// current folder unless --key-file names another, and runs one command.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/config_files.h"
#include "cipher/key_parameters.h"
#include "cli/commands.h"
#include "documents/temporary_files.h"

namespace {

constexpr const char* help_text =
    "Usage: tessaly-cli [--key-file PATH] COMMAND [ARGUMENTS]\n"
    "\n"
    "Turns short texts (at most 100 characters) into encoded texts of 1001 decimal\n"
    "digits and back, with the key of this installation. The key file is made on the\n"
    "first start; without it nothing encrypted here can be decrypted again.\n"
    "\n"
    "Commands:\n"
    "  encode                     read one text (UTF-8) from standard input and print\n"
    "                             its encoded text (\"0\" for an empty text)\n"
    "  decode                     read one encoded text from standard input and print\n"
    "                             the text it holds\n"
    "  encrypt [--single] FILE... encrypt .txt, .csv and .docx files beside themselves\n"
    "  decrypt FILE...            decrypt encrypted (\"an_\") files beside themselves\n"
    "\n"
    "Options (before or after the command):\n"
    "  --key-file PATH  the key file; default conf/tt.hed in the current folder,\n"
    "                   created with a new key when it does not exist\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 done; 2 wrong usage, unusable key file or invalid input;\n"
    "3 more than 100 characters; 4 not an encoded text under this key.\n";

enum class command { none, encode, decode, encrypt, decrypt };

struct invocation {
  command what = command::none;
  std::string key_file = "conf/tt.hed";
  bool help = false;
  bool single = false;
  std::vector<std::string> files;
};

std::optional<command> command_named(std::string_view name) {
  if (name == "encode") return command::encode;
  if (name == "decode") return command::decode;
  if (name == "encrypt") return command::encrypt;
  if (name == "decrypt") return command::decrypt;
  return std::nullopt;
}

// Fills `call` from the arguments; a message for stderr when they are wrong.
std::optional<std::string> parse(int argc, char** argv, invocation& call) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      call.help = true;
    } else if (!options_done && arg == "--key-file") {
      if (i + 1 >= argc) return "--key-file needs a PATH";
      call.key_file = argv[++i];
    } else if (!options_done && arg.starts_with("--key-file=")) {
      call.key_file = std::string(arg.substr(11));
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
  if (call.key_file.empty()) return "--key-file needs a PATH";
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
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C, a closed terminal or kill during a write leave no temporary file.
  tessaly::remove_temporary_files_on_signals();
  std::ios::sync_with_stdio(false);
  invocation call;
  if (std::optional<std::string> wrong = parse(argc, argv, call)) {
    std::cerr << "tessaly-cli: " << *wrong << "\nTry 'tessaly-cli --help'.\n";
    return tessaly::exit_usage;
  }
  if (call.help) {
    std::cout << help_text;
    return tessaly::exit_done;
  }

  const auto key_string = tessaly::read_key_string(call.key_file);
  if (const auto* failure = std::get_if<tessaly::key_file_failure>(&key_string)) {
    std::cerr << "tessaly-cli: " << tessaly::describe(*failure, call.key_file) << '\n';
    return tessaly::exit_usage;
  }
  const std::optional<tessaly::key_parameters> key =
      tessaly::make_key_parameters(std::get<std::string>(key_string));
  if (!key) {
    std::cerr << "tessaly-cli: the key file " << call.key_file
              << " holds no usable key (14 digits are expected)\n";
    return tessaly::exit_usage;
  }

  switch (call.what) {
    case command::encode:
      return tessaly::cli_encode(*key, std::cin, std::cout, std::cerr);
    case command::decode:
      return tessaly::cli_decode(*key, std::cin, std::cout, std::cerr);
    case command::encrypt:
      return tessaly::cli_encrypt(*key, call.files, call.single, std::cout, std::cerr);
    case command::decrypt:
      return tessaly::cli_decrypt(*key, call.files, std::cout, std::cerr);
    case command::none:
      break;
  }
  return tessaly::exit_usage;
}
