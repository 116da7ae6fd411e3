// tessaly-cli: the command-line companion of the desktop program. It reads
// the same key file (the desktop program's, unless --key-file names another)
// and the protected key file beside it, and runs one command. Only new-key
// and new-protected-key ever make a key file.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/arguments.h"
#include "app/config_files.h"
#include "app/protected_key_file.h"
#include "cipher/crypto_library.h"
#include "cipher/key_parameters.h"
#include "cli/commands.h"
#include "cli/key_file_trust.h"
#include "cli/key_location.h"
#include "cli/key_reading.h"
#include "cli/result_lines.h"
#include "cli/standard_streams.h"
#include "cli/trusted_key_file.h"
#include "documents/temporary_files.h"
#include "documents/text_encodings.h"

namespace {

// Joins the names with commas and puts "then" before the last: three encodings read "A, B, then
// C", two read "A, then B". A single name stands alone, and an empty list gives an empty text.
std::string order_text(const tessaly::encoding_list& order) {
  std::string out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    out += i == 0 ? "" : i + 1 == order.size() ? ", then " : ", ";
    out += tessaly::encoding_name(order[i]);
  }
  return out;
}

// `default_key` is put in as it stands, so it need not be a path: main passes words instead when
// no default place is known. The reading orders come from the same lists that are named here, so
// the help follows a change to them.
std::string help_text(const std::string& default_key) {
  return "Usage: tessaly-cli [--key-file PATH] COMMAND [ARGUMENTS]\n"
         "\n"
         "Turns short texts (at most 100 characters; a character above U+FFFF counts 2)\n"
         "into encoded texts of 1001 decimal digits and back, with the key in the key\n"
         "file. Tessaly needs that file to decrypt what was encrypted with its key:\n"
         "back it up. Only new-key and new-protected-key make keys; the other\n"
         "commands only read them. Outside protected mode, encoded texts keep a text\n"
         "from a glance, not from anyone who has Tessaly (it can read them without the\n"
         "key).\n"
         "\n"
         "Protected mode: where the folder of the key file also holds a protected key\n"
         "file, pk.hed (made by new-protected-key), every text is encrypted with\n"
         "AES-256-SIV under that key instead, in encoded texts of the same 1001 digits.\n"
         "Those withstand anyone who lacks pk.hed, Tessaly in hand or not; but equal\n"
         "texts give equal digits under one key, the input and its ge_ copy beside the\n"
         "an_ file stay readable, and without pk.hed nobody can decrypt them: back it\n"
         "up, and give a copy to each person who is to read them. decode and decrypt\n"
         "read both kinds of encoded text in either mode.\n"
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
         "  new-protected-key          write a new protected key, pk.hed, beside the key\n"
         "                             file and print its key id; an existing one is never\n"
         "                             replaced\n"
         "  protected-key              tell where the protected key file is and its key id,\n"
         "                             or that there is none (the digit cipher is in use)\n"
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
         "\"Error\" for such units), write-failed or out-of-memory.\n"
         "Text files are read as " +
         order_text(tessaly::batch_text_order) + ",\nwith --single as " +
         order_text(tessaly::single_file_text_order) +
         ", and after a UTF-16 or UTF-32\nbyte-order mark in that form.\n" +
         tessaly::path_fields_help() +
         "Other control characters, and bytes that are no part of a UTF-8 character,\n"
         "are written as \\xHH.\n" +
         "\n"
         "Exit status: 0 done; 1 (encrypt, decrypt) some file not done as asked;\n"
         "2 wrong usage, missing or unusable key file or protected key file, invalid\n"
         "input, or standard output that cannot be written; 3 more than 100 characters;\n"
         "4 not an encoded text under this key (a unit made with a protected key that is\n"
         "not loaded names that key's id).\n";
}

// `none` is both the starting value and the sign, while parsing, that the next plain word has to
// be the command's name.
enum class command {
  none,
  encode,
  decode,
  encrypt,
  decrypt,
  new_key,
  new_protected_key,
  protected_key
};

// Filled by parse. main then puts the default place into an empty `key_file`, which can stay empty
// when that place is unknown.
struct invocation {
  command what = command::none;
  std::string key_file;  // empty: the default
  bool help = false;
  bool single = false;
  bool utf8 = false;  // --utf8, or TESSALY_CLI_UTF8=1
  std::vector<std::string> files;
};

// Names match exactly, case included. `none` has no name, so a word on the command line can never
// select it.
std::optional<command> command_named(std::string_view name) {
  if (name == "encode") return command::encode;
  if (name == "decode") return command::decode;
  if (name == "encrypt") return command::encrypt;
  if (name == "decrypt") return command::decrypt;
  if (name == "new-key") return command::new_key;
  if (name == "new-protected-key") return command::new_protected_key;
  if (name == "protected-key") return command::protected_key;
  return std::nullopt;
}

// Gives the name for the message that the three key commands share in parse. The other commands
// have messages of their own there and get neutral words here. A new command that shares that
// message needs a case of its own.
std::string argv_command_name(command what) {
  switch (what) {
    case command::new_key:
      return "new-key";
    case command::new_protected_key:
      return "new-protected-key";
    case command::protected_key:
      return "protected-key";
    case command::none:
    case command::encode:
    case command::decode:
    case command::encrypt:
    case command::decrypt:
      break;
  }
  return "this command";
}

// Fills `call` from the arguments; a message for stderr when they are wrong.
std::optional<std::string> parse(const std::vector<std::string>& argv, invocation& call) {
  // The loop starts at 1 to pass over the program's name. With no further arguments it does not
  // run, and the check of the command below answers "no command given".
  const int argc = static_cast<int>(argv.size());
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After the first "--" every argument is a plain word, so a file whose name starts with a dash
    // can be given: "encrypt -- -a.txt" yields the file "-a.txt". A second "--" is then a plain
    // word as well.
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      // Parsing goes on after this, so an unknown option later in the line is still reported in
      // place of the help.
      call.help = true;
    } else if (!options_done && arg == "--key-file") {
      // The next argument is taken as the path whatever it looks like, even with a leading dash,
      // and `++i` keeps it from being parsed again. When the option is repeated, the last path
      // counts.
      if (i + 1 >= argc || argv[i + 1].empty()) return "--key-file needs a PATH";
      call.key_file = argv[++i];
    } else if (!options_done && arg.starts_with("--key-file=")) {
      // 11 is the length of "--key-file=", so "--key-file=a/b" leaves "a/b".
      call.key_file = std::string(arg.substr(11));
      if (call.key_file.empty()) return "--key-file needs a PATH";
    } else if (!options_done && arg == "--utf8") {
      call.utf8 = true;
    } else if (!options_done && arg == "--single") {
      call.single = true;
    } else if (!options_done && arg.size() > 1 && arg.front() == '-') {
      // A lone "-" is too short to count as an option and falls through to the plain words below.
      // This branch must stay after the known options, as it would take them too.
      return "unknown option " + std::string(arg);
    } else if (call.what == command::none) {
      // The first plain word must be the command, with the files after it: "a.txt encrypt" fails
      // with "unknown command a.txt". Options may stand on either side.
      const std::optional<command> named = command_named(arg);
      if (!named) return "unknown command " + std::string(arg);
      call.what = *named;
    } else {
      call.files.emplace_back(arg);
    }
  }
  // Help needs no command and no files, so the checks below are passed over. Their messages would
  // otherwise hide the help from a plain "--help".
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
    case command::new_protected_key:
    case command::protected_key:
      if (!call.files.empty()) return argv_command_name(call.what) + " takes no FILE";
      if (call.single) return "--single belongs to encrypt";
      break;
  }
  return std::nullopt;
}

// Asked for in the environment, for scripts that run every command so.
bool utf8_from_environment() {
  // Just the value "1" turns it on; unset, empty, "0" or "true" leave it off. It is combined with
  // --utf8 by "or", so the environment cannot take back the option.
  const char* value = std::getenv("TESSALY_CLI_UTF8");
  return value != nullptr && std::string_view(value) == "1";
}

// Writes a new key file; never replaces one.
int make_new_key(const std::string& path, std::ostream& out, std::ostream& err) {
  switch (tessaly::create_key_file(path)) {
    case tessaly::new_key_outcome::created:
      out << "tessaly-cli: wrote a new key to " << path
          << "; back it up: without it nothing encrypted with this key can be decrypted\n";
      // Buffered text may fail to go out only when it is flushed, so the stream is tested after
      // that. A failure here gives exit_usage although the key file has been made; running the
      // command again then reports that it exists.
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

// Writes a new protected key beside the key file; never replaces one.
int make_new_protected_key(const std::string& path, std::ostream& out, std::ostream& err) {
  // The key id comes back with the outcome and is printed only when the file was created, so that
  // the user can tell this key from others later.
  const tessaly::new_protected_key made = tessaly::create_protected_key_file(path);
  switch (made.outcome) {
    case tessaly::new_protected_key_outcome::created:
      out << "tessaly-cli: wrote a new protected key to " << path << " (key id " << made.key_id
          << ")\nFrom now on everything is encrypted with it. Back it up, and give a copy to\n"
             "each person who is to decrypt: without it nobody can read what it encrypts.\n";
      out.flush();
      return out ? tessaly::exit_done : tessaly::exit_usage;
    case tessaly::new_protected_key_outcome::exists:
      err << "tessaly-cli: the protected key file " << path
          << " already exists; it was left as it is\n";
      break;
    case tessaly::new_protected_key_outcome::failed:
      err << "tessaly-cli: the protected key file " << path << " cannot be created\n";
      break;
  }
  return tessaly::exit_usage;
}

// The protected key file beside the key, read from the very file whose place
// was judged; nothing, with one line on `err`, when it is there but cannot
// be used.
std::optional<tessaly::protected_key_file> read_cli_protected_key(const std::string& path,
                                                                  std::ostream& err) {
  tessaly::key_read file = tessaly::read_trusted_key_file(path, tessaly::max_protected_key_bytes);
  // Starts as cannot_read, so a file that could not be read needs no more than a break below and
  // gets its message from describe, as unusable bytes do.
  tessaly::protected_key_file protection{tessaly::protected_key_file_status::cannot_read, nullptr};
  switch (file.status) {
    case tessaly::key_read_status::read:
      protection = tessaly::protected_key_from_bytes(file.bytes);
      break;
    case tessaly::key_read_status::missing:
      // Absence is a proper result, not an error: the caller gets a value whose key is null and
      // goes on with the digit cipher. An empty optional is kept for a file that must stop the
      // program. Merging the two would either break use without a protected key or let a damaged
      // one pass unnoticed.
      return tessaly::protected_key_file{tessaly::protected_key_file_status::absent, nullptr};
    case tessaly::key_read_status::untrusted:
      err << "tessaly-cli: the protected key file " << path << ' ' << file.fault << '\n';
      return std::nullopt;
    case tessaly::key_read_status::cannot_read:
      break;
  }
  // An empty description means there is nothing to complain of, and the key is handed on.
  if (const std::string why = tessaly::describe(protection.status, path); !why.empty()) {
    err << "tessaly-cli: " << why << '\n';
    return std::nullopt;
  }
  return protection;
}

// Tells whether protected mode is on, and with which key.
int tell_protected_key(const std::string& path, const tessaly::protected_key_file& file,
                       std::ostream& out) {
  // The key is dereferenced only for `loaded`; for an absent file the pointer is null.
  if (file.status == tessaly::protected_key_file_status::loaded) {
    out << "tessaly-cli: protected mode, with the protected key " << path << " (key id "
        << tessaly::key_id_text(file.key->id()) << ")\n";
  } else {
    out << "tessaly-cli: no protected key: " << path
        << " does not exist, so the digit cipher is in use\n";
  }
  out.flush();
  return out ? tessaly::exit_done : tessaly::exit_usage;
}

}  // namespace

// Runs one command, in steps whose order matters. The arguments are parsed before the streams
// open, because --utf8 decides how the streams are opened, so a parse error waits in `wrong` until
// there is an `err` to write to. Help and the two commands that make keys leave before any key is
// read. The remaining commands need a usable key file, and a protected key file that is either
// usable or absent.
int main(int argc, char** argv) {
  // Before any thread: the library under protected mode is started once.
  tessaly::start_crypto_library();
  // Ctrl-C, a closed terminal or kill during a write leave no temporary file.
  tessaly::remove_temporary_files_on_signals();
  // Has to come before the first input or output on the standard streams; a later call has no
  // dependable effect.
  std::ios::sync_with_stdio(false);
  invocation call;
  const std::optional<std::string> wrong = parse(tessaly::command_line_arguments(argc, argv), call);
  const tessaly::text_streams io = tessaly::open_text_streams(call.utf8 || utf8_from_environment());
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  // Tested before `call.help`, so wrong arguments win over a request for help.
  if (wrong) {
    err << "tessaly-cli: " << *wrong << "\nTry 'tessaly-cli --help'.\n";
    return tessaly::exit_usage;
  }
  // The default is looked up only when no path was given, and before the help, which shows it.
  if (call.key_file.empty()) call.key_file = tessaly::default_key_file();
  if (call.help) {
    out << help_text(call.key_file.empty() ? "none known, --key-file needed" : call.key_file);
    out.flush();
    return out ? tessaly::exit_done : tessaly::exit_usage;
  }
  // Comes after the help, which can still be shown when no key place is known.
  if (call.key_file.empty()) {
    err << "tessaly-cli: " << tessaly::unknown_key_place() << '\n';
    return tessaly::exit_usage;
  }
  // A key that another user could swap protects nothing from that user.
  if (call.what == command::new_key) {
    // Judged before anything is made, so a refusal leaves no file behind. This branch stands
    // before read_cli_key because the key file normally does not exist yet, and reading it would
    // end in an error.
    if (std::optional<std::string> why = tessaly::untrusted_key_place(call.key_file)) {
      err << "tessaly-cli: the key file " << call.key_file << ' ' << *why
          << "; keep it in a folder of your own\n";
      return tessaly::exit_usage;
    }
    return make_new_key(call.key_file, out, err);
  }

  // The protected key lies beside the key and is judged as the key is.
  const std::string protected_key_path = tessaly::protected_key_path_for(call.key_file);
  // Also ahead of read_cli_key: a protected key can be made where there is no ordinary key file
  // yet. The later commands, protected-key among them, do need one.
  if (call.what == command::new_protected_key) {
    if (std::optional<std::string> why = tessaly::untrusted_key_place(protected_key_path)) {
      err << "tessaly-cli: the protected key file " << protected_key_path << ' ' << *why
          << "; keep it in a folder of your own\n";
      return tessaly::exit_usage;
    }
    return make_new_protected_key(protected_key_path, out, err);
  }
  std::optional<tessaly::key_parameters> key = tessaly::read_cli_key(call.key_file, err);
  if (!key) return tessaly::exit_usage;
  // Present but unusable stops every command: never the digit cipher instead.
  const std::optional<tessaly::protected_key_file> protection =
      read_cli_protected_key(protected_key_path, err);
  // Empty means a protected key file that is there but cannot be used, already reported on `err`.
  // An absent file passes, with the status `absent`.
  if (!protection) return tessaly::exit_usage;
  if (call.what == command::protected_key) {
    return tell_protected_key(protected_key_path, *protection, out);
  }
  // Null when there is no protected key file. This must be set before the commands below run, as
  // `key` is their only way to learn of protected mode.
  key->protection = protection->key;

  // The result lines name the files and what is written beside them.
  std::string names;
  // Stays empty for encode and decode, which parse lets through only without files.
  for (const std::string& file : call.files) names += tessaly::escaped_field(file);
  tessaly::expect_output(names);

  // The command's own result becomes the exit status of the program.
  switch (call.what) {
    case command::encode:
      return tessaly::cli_encode(*key, io.in, out, err);
    case command::decode:
      return tessaly::cli_decode(*key, io.in, out, err);
    case command::encrypt:
      return tessaly::cli_encrypt(*key, call.files, call.single, out, err);
    case command::decrypt:
      return tessaly::cli_decrypt(*key, call.files, out, err);
    // The first three have returned above, and `none` gets no further than the usage error or the
    // help. They are listed to keep the switch complete without a default.
    case command::new_key:
    case command::new_protected_key:
    case command::protected_key:
    case command::none:
      break;
  }
  return tessaly::exit_usage;
}
