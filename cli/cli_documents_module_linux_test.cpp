// tessaly-cli loads the documents module (the Word code) when it first meets
// a Word document, and only a whole module that nobody else may write. A
// copy of the program whose module is missing, damaged or not to be trusted
// still does everything else, and refuses each Word document as unreadable
// with one line that says why; the next Word document tries again.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/core/cli_runner.h"

namespace tessaly {
namespace {

using testing::cli_call;
using testing::fields;
using testing::run_cli;
using testing::run_cli_call;
using testing::temp_folder;
using strings = std::vector<std::string>;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

const std::filesystem::path built_module =
    std::filesystem::path(TESSALY_CLI_PATH).parent_path() / "tessaly-documents.so";

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where the built module's loadable segments end in its file.
std::size_t end_of_loadable_part(const std::string& module) {
  Elf64_Ehdr header;
  std::memcpy(&header, module.data(), sizeof header);
  std::size_t end = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, module.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD)
      end = std::max<std::size_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

// A copy of tessaly-cli in a folder of its own, with `module` beside it
// when given, and the documents it meets: an an_ text file and an_ Word
// documents made by the real program.
struct program_copy {
  temp_folder data;
  temp_folder alone;
  std::string program = alone.file("tessaly-cli");
  std::string module = alone.file("tessaly-documents.so");
  std::string an_text;
  std::vector<std::string> an_words;

  explicit program_copy(int word_documents = 1) {
    std::filesystem::copy_file(TESSALY_CLI_PATH, program);
    // 会議 in cp932, which every order of encodings reads alike.
    const std::string text = data.write("会議.txt", "\x89\xEF\x8B\x63");
    strings inputs{text};
    for (int i = 0; i < word_documents; ++i) {
      const std::string word = data.file("報告" + std::to_string(i) + ".docx");
      std::filesystem::copy_file(
          std::string(TESSALY_SOURCE_DIR) + "/tests/fixtures/word/japanese.docx", word);
      inputs.push_back(word);
    }
    strings args{"encrypt"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    EXPECT_EQ(run_cli(data, args).status, 0);
    for (const std::string& name : data.names()) {
      if (name.starts_with("an_") && name.ends_with(".txt")) an_text = data.file(name);
      if (name.starts_with("an_") && name.ends_with(".docx")) an_words.push_back(data.file(name));
    }
    std::sort(an_words.begin(), an_words.end());
  }
  void put_module(const std::string& bytes, mode_t mode = 0644) const {
    std::ofstream(module, std::ios::binary) << bytes;
    ::chmod(module.c_str(), mode);
  }
  // Decrypts the an_ text file and then every Word document.
  testing::cli_run decrypt_all(const strings& env = {}) const {
    cli_call call;
    call.program = program;
    call.args = {"--key-file", testing::test_key_file(data), "decrypt", an_text};
    call.args.insert(call.args.end(), an_words.begin(), an_words.end());
    call.env = env;
    return run_cli_call(data, call);
  }
  std::size_t fu_files(const std::string& suffix) const {
    std::size_t count = 0;
    for (const std::string& name : data.names()) {
      count += name.starts_with("fu_") && name.ends_with(suffix);
      EXPECT_FALSE(name.starts_with(".tessaly-")) << name;
    }
    return count;
  }
};

// The run decrypted the text, refused the one Word document with one line
// on stderr that gives `reason`, and left nothing behind.
void expect_word_refused(const program_copy& copy, const testing::cli_run& run,
                         const std::string& reason) {
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 2u) << run.err;
  EXPECT_EQ(fields(run.lines[0])[0], "ok");
  EXPECT_EQ(fields(run.lines[1]), (strings{"error", copy.an_words[0], "unreadable"}));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the program is damaged"), std::string::npos) << run.err;
  EXPECT_EQ(copy.fu_files(".txt"), 1u);
  EXPECT_EQ(copy.fu_files(".docx"), 0u);
}

TEST(CliDocumentsModule, WithoutTheModuleTextsStillWorkAndWordFilesAreRefused) {
  const program_copy copy;
  const testing::cli_run run = copy.decrypt_all();
  expect_word_refused(copy, run, "tessaly-documents.so is missing beside the program");
  // The an_ text file's fu_ file holds its text.
  for (const std::string& name : copy.data.names()) {
    if (name.starts_with("fu_")) {
      EXPECT_EQ(bytes_of(copy.data.file(name)), "会議");
    }
  }
}

TEST(CliDocumentsModule, ADamagedModuleIsNotLoaded) {
  const std::string module = bytes_of(built_module);
  const std::size_t loadable = end_of_loadable_part(module);
  ASSERT_GT(loadable, 4096u);
  std::string other_version = module;
  for (std::size_t at = 0;
       (at = other_version.find("tessaly_documents_module_v3", at)) != std::string::npos;) {
    other_version[at + 26] = '1';
  }
#ifdef TESSALY_FAULTS_LIBRARY
  const std::string other_library = bytes_of(TESSALY_FAULTS_LIBRARY);
#else
  const std::string other_library = bytes_of("/proc/self/exe");  // a program, not a library
#endif
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "it is cut short"},
      {"the ELF header alone", module.substr(0, sizeof(Elf64_Ehdr)), "it is cut short"},
      {"cut in its first page", module.substr(0, 1000), "it is cut short"},
      {"cut in its last segment", module.substr(0, loadable - 1), "it is cut short"},
      {"text", "not a library\n", "it is no shared library"},
      {"another version", other_version, "it is of another version (tessaly_documents_module_v1)"},
      {"another library", other_library, "it is not the documents module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const program_copy copy;
    copy.put_module(c.bytes);
    expect_word_refused(copy, copy.decrypt_all(), c.reason);
  }
}

TEST(CliDocumentsModule, AFailedLoadIsTriedAgainAtTheNextDocument) {
#ifndef TESSALY_FAULTS_LIBRARY
  GTEST_SKIP() << "needs the fault-injecting library";
#else
  const program_copy copy(2);
  copy.put_module(bytes_of(built_module));
  // The first opening of the module fails once, as with a descriptor limit.
  const testing::cli_run run =
      copy.decrypt_all({std::string("LD_PRELOAD=") + TESSALY_FAULTS_LIBRARY,
                        "TESSALY_FAULTS=openat:1:EIO:tessaly-documents.so",
                        // The sanitizers' runtime need not come first for this test.
                        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 3u) << run.err;
  EXPECT_EQ(fields(run.lines[1]), (strings{"error", copy.an_words[0], "unreadable"}));
  EXPECT_EQ(fields(run.lines[2])[0], "ok") << run.lines[2];
  EXPECT_NE(run.err.find("it cannot be opened: Input/output error"), std::string::npos) << run.err;
  EXPECT_EQ(copy.fu_files(".docx"), 1u);
#endif
}

TEST(CliDocumentsModule, TheModuleIsFoundWithoutProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hide /proc";
  const program_copy copy;
  copy.put_module(bytes_of(built_module));
  cli_call call;
  call.program = "/usr/bin/unshare";
  call.args = {"--mount",    "--propagation",
               "private",    "/bin/sh",
               "-c",         "mount -t tmpfs none /proc && exec \"$@\"",
               "sh",         copy.program,
               "--key-file", testing::test_key_file(copy.data),
               "decrypt",    copy.an_words[0]};
  const testing::cli_run run = run_cli_call(copy.data, call);
  if (run.err.starts_with("unshare:")) GTEST_SKIP() << run.err;
  // A sanitizer's runtime reads /proc itself and fails without it.
  if (run.err.find("Sanitizer") != std::string::npos) {
    GTEST_SKIP() << "a sanitizer's runtime cannot run without /proc: " << run.err;
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(copy.fu_files(".docx"), 1u);
}

TEST(CliDocumentsModule, OnlyAModuleThatNobodyElseMayWriteIsLoaded) {
  struct Case {
    const char* name;
    mode_t module_mode;
    mode_t folder_mode;
    const char* reason;  // nullptr: loaded
  };
  const Case cases[] = {
      {"private", 0644, 0755, nullptr},
      {"module writable by all", 0646, 0755, "it may be written to by other users"},
      {"folder writable by all", 0644, 0777, "its folder may be written to by other users"},
      {"sticky shared folder", 0644, 01777, "its folder may be written to by other users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const program_copy copy;
    copy.put_module(bytes_of(built_module), c.module_mode);
    ASSERT_EQ(::chmod(copy.alone.path().c_str(), c.folder_mode), 0);
    const testing::cli_run run = copy.decrypt_all();
    if (c.reason != nullptr) {
      expect_word_refused(copy, run, c.reason);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(copy.fu_files(".docx"), 1u);
    }
  }
}

TEST(CliDocumentsModule, AnotherUsersModuleDoesNotRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  // The user nobody's module, or a folder of theirs, or a group that
  // nobody's account has: refused for root.
  struct Case {
    const char* name;
    bool module_of_nobody;
    bool folder_of_nobody;
    bool group_writable_by_nogroup;
    const char* reason;
  };
  const Case cases[] = {
      {"module of nobody", true, false, false, "it belongs to another user"},
      {"folder of nobody", false, true, false, "its folder belongs to another user"},
      {"group of others may write", false, false, true, "it may be written to by other users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const program_copy copy;
    copy.put_module(bytes_of(built_module), c.group_writable_by_nogroup ? 0664 : 0644);
    if (c.module_of_nobody) {
      ASSERT_EQ(::chown(copy.module.c_str(), nobody, nogroup), 0);
    }
    if (c.folder_of_nobody) {
      ASSERT_EQ(::chown(copy.alone.path().c_str(), nobody, nogroup), 0);
    }
    if (c.group_writable_by_nogroup) {
      ASSERT_EQ(::chown(copy.module.c_str(), 0, nogroup), 0);
    }
    expect_word_refused(copy, copy.decrypt_all(), c.reason);
  }

  // Run by nobody, nobody's own module and root's are loaded.
  for (const uid_t owner : {nobody, uid_t{0}}) {
    SCOPED_TRACE(owner);
    const program_copy copy;
    copy.put_module(bytes_of(built_module));
    const std::string key = testing::test_key_file(copy.data);
    for (const std::string& path : {copy.data.path(), key, copy.an_words[0]}) {
      ASSERT_EQ(::chown(path.c_str(), nobody, nogroup), 0) << path;
    }
    ASSERT_EQ(::chown(copy.module.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(copy.alone.path().c_str(), 0755), 0);
    cli_call call;
    call.program = "/usr/bin/setpriv";
    call.args = {"--reuid=65534", "--regid=65534", "--clear-groups",
                 copy.program,    "--key-file",    key,
                 "decrypt",       copy.an_words[0]};
    call.stdout_path = copy.data.file("stdout");
    const testing::cli_run run = run_cli_call(copy.data, call);
    if (run.err.find("Sanitizer") != std::string::npos || run.err.starts_with("setpriv:")) {
      GTEST_SKIP() << "tessaly-cli could not start as nobody here: " << run.err;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(copy.fu_files(".docx"), 1u);
  }
}

}  // namespace
}  // namespace tessaly
