// Every file job under every single failure of the file primitives: a job
// runs once without faults to count its calls, then once for each call and
// each way that call can fail, on fresh files. After each run the job
// reports an error (or, where the failure is one the logic rides over,
// writes everything as without it), every output is complete or absent, no
// temporary file is left and every file that was there is untouched. Each
// call that names a file is also held, as a resident scanner holds a file
// just written, for a few tries and past every wait; and every job runs with
// reads and writes that move less than asked.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "app/conf_paths.h"
#include "app/config_files.h"
#include "app/program_place.h"
#include "documents/file_io.h"
#include "documents/held_files.h"
#include "documents/word_document.h"
#include "flows/file_routines.h"
#include "flows/typed_text.h"
#include "tests/core/fault_injecting_primitives.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

using testing::fault_injecting_primitives;
using testing::primitive_call;
using testing::temp_folder;

const key_parameters key{18, 407};
const encoding_list encodings{text_encoding::cp932, text_encoding::shift_jis, text_encoding::utf8};
const std::string timestamp = "2026-12-16_10-00-00";

std::string letter() {
  return word_test::minimal_package(word_test::main_part_xml(
      "<w:p><w:r><w:t>あい</w:t></w:r></w:p><w:p/><w:p><w:r><w:t>cd</w:t></w:r></w:p>"));
}

using files = std::map<std::string, std::string>;

// The an_ file that decryption reads, made once without faults from
// `name` holding `bytes`.
files encrypted(const std::string& name, const std::string& bytes) {
  temp_folder folder;
  const file_result made = encrypt_file(folder.write(name, bytes), key, encodings, timestamp);
  return {
      {utf8_text(native_path(made.output_path).filename()), testing::read_bytes(made.output_path)}};
}

// Decrypts the one an_ file in `folder`.
bool decrypt_the_an_file(const temp_folder& folder) {
  for (const std::string& name : folder.names()) {
    if (name.starts_with("an_")) {
      return decrypt_file(folder.file(name), key, timestamp).outcome == file_outcome::written;
    }
  }
  return false;
}

struct job {
  const char* name;
  std::function<files()> inputs;  // file name: bytes
  // Runs the job in `folder`; true when it reports success.
  std::function<bool(const temp_folder& folder)> run;
  const char* replaces = "";  // a file that the job writes over by design
};

// Test listings name a job by its name, not by its bytes.
void PrintTo(const job& j, std::ostream* out) { *out << j.name; }

std::vector<job> jobs() {
  const auto encrypt = [](const char* input) {
    return [input](const temp_folder& folder) {
      return encrypt_file(folder.file(input), key, encodings, timestamp).outcome ==
             file_outcome::written;
    };
  };
  const auto given = [](files inputs) { return [inputs] { return inputs; }; };
  return {
      {"encrypt .txt", given({{"メモ.txt", "こんにちは\r\n"}}), encrypt("メモ.txt")},
      {"encrypt .csv", given({{"名簿.csv", "名前,メモ\r\nこんにちは,1.5\r\n"}}),
       encrypt("名簿.csv")},
      {"encrypt .docx",
       [] {
         return files{{"letter.docx", letter()}};
       },
       encrypt("letter.docx")},
      {"decrypt an_ .txt", [] { return encrypted("memo.txt", "こんにちは\r\n"); },
       decrypt_the_an_file},
      {"decrypt an_ .csv", [] { return encrypted("名簿.csv", "名前,メモ\r\nこんにちは,1.5\r\n"); },
       decrypt_the_an_file},
      {"decrypt an_ .docx", [] { return encrypted("letter.docx", letter()); }, decrypt_the_an_file},
      {"typed text", given({}),
       [](const temp_folder& folder) {
         return encrypt_typed_text(folder.path(), "メモ", "こんにちは\n", key).outcome ==
                typed_text_outcome::written;
       }},
      {"key file", given({}),
       [](const temp_folder& folder) {
         return std::holds_alternative<std::string>(read_key_string(folder.file("tt.hed")));
       }},
      {"new-key into a missing folder", given({}),
       [](const temp_folder& folder) {
         return create_key_file(folder.file("keys/mine/tt.hed")) == new_key_outcome::created;
       }},
      // An installed copy's first start: its conf/ made, the supplied files
      // copied into it from the folder that holds them, then the new key.
      {"first start",
       given({{"favicon.ico", "icon bytes"},
              {"sreadme.txt", "はじめに\r\n"},
              {"stexteditor.txt", "エディター\r\n"}}),
       [](const temp_folder& folder) {
         const program_place place{folder.file("user"), folder.path()};
         return prepare_program_place(place) && std::holds_alternative<std::string>(read_key_string(
                                                    folder.file("user/conf/tt.hed")));
       }},
      {"initial folder", given({{"dpath.hed", "C:/old"}}),
       [](const temp_folder& folder) {
         return write_initial_folder(folder.file("dpath.hed"), "/home/taro/文書");
       },
       "dpath.hed"},
  };
}

// What a file must hold to be complete, without what differs between two
// runs: the moment in a Word package's properties, a new key's digits.
std::string content_of(const std::string& name, const std::string& path) {
  if (name.ends_with(".docx") && !name.starts_with("ge_")) {
    const word_read_result read = read_paragraphs(path);
    if (read.status != word_read_status::ok) return "unreadable package";
    std::string texts;
    for (const std::string_view paragraph : read.paragraphs) texts += std::string(paragraph) + "\n";
    return texts;
  }
  const std::string bytes = testing::read_bytes(path);
  if (name == "tt.hed") return std::regex_match(bytes, std::regex("[0-9]{14}")) ? "key" : bytes;
  return bytes;
}

// The files and folders in `folder` and below, keyed by their path in it
// without its timestamp; a folder holds "folder".
files files_in(const temp_folder& folder) {
  static const std::regex run_timestamp("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}");
  const std::filesystem::path top = native_path(folder.path());
  files found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    const std::u8string relative = entry.path().lexically_relative(top).generic_u8string();
    const std::string path(relative.begin(), relative.end());
    found[std::regex_replace(path, run_timestamp, "T")] =
        entry.is_directory()
            ? "folder"
            : content_of(utf8_text(entry.path().filename()), utf8_text(entry.path()));
  }
  return found;
}

// Whether a write's temporary file (".tessaly-...") lies anywhere in `left`.
bool holds_temporary_file(const files& left) {
  for (const auto& [path, content] : left) {
    if (path.starts_with(".tessaly-") || path.find("/.tessaly-") != std::string::npos) return true;
  }
  return false;
}

std::optional<file_state> real_state(const std::string& path) {
  file_state state;
  if (!platform_file_primitives().state(path, state).ok()) return std::nullopt;
  return state;
}

// Failures that the logic rides over, so that the job still writes
// everything: a source whose permissions cannot be looked at (the output
// then keeps to its owner), a folder that cannot be synced (the file is
// complete and named), a removal made again, the close of a file read
// whole, a name reported taken (the next free second) and a file system
// without the no-replace rename or links (the next way to publish).
bool ridden_over(primitive_call call, io_error error) {
  switch (call) {
    case primitive_call::access_of:
    case primitive_call::sync_folder:
    case primitive_call::remove:
    case primitive_call::close_reading:
      return true;
    case primitive_call::rename_without_replacing:
    case primitive_call::link:
      return error == io_error::exists || error == io_error::unsupported;
    default:
      return false;
  }
}

// A job's success, the calls made and the files left.
struct run_result {
  bool succeeded;
  std::vector<primitive_call> calls;
  files left;
};

// Runs `j` on fresh inputs after `arm` has set up the failures of
// `primitives`, then removes what the run left for later, as a run does as
// it ends; checks that no temporary file is left and that the inputs are
// untouched.
run_result run_job(const job& j, const files& inputs, fault_injecting_primitives& primitives,
                   const std::function<void()>& arm) {
  temp_folder folder;
  for (const auto& [name, bytes] : inputs) folder.write(name, bytes);
  std::map<std::string, std::optional<file_state>> before;
  for (const auto& [name, bytes] : inputs) before[name] = real_state(folder.file(name));
  run_result result{};
  {
    testing::primitives_in_use in_use(primitives);
    arm();
    result.succeeded = j.run(folder);
    result.calls = primitives.calls();
    primitives.reset();
    remove_left_temporary_files();
  }
  for (const auto& [name, bytes] : inputs) {
    if (name == j.replaces) continue;
    EXPECT_EQ(testing::read_bytes(folder.file(name)), bytes) << name;
    EXPECT_EQ(real_state(folder.file(name)), before[name]) << name;
  }
  result.left = files_in(folder);
  EXPECT_FALSE(holds_temporary_file(result.left));
  return result;
}

class FaultSweep : public ::testing::TestWithParam<job> {};

TEST_P(FaultSweep, EveryFailureLeavesCompleteOrAbsentFilesAndIsReported) {
  const job& j = GetParam();
  const files inputs = j.inputs();
  fault_injecting_primitives primitives;
  const auto run = [&](std::size_t which, io_error error) {
    return run_job(j, inputs, primitives, [&] { primitives.reset(which, error); });
  };

  const run_result clean = run(0, io_error::none);
  ASSERT_TRUE(clean.succeeded);
  const std::size_t n = clean.calls.size();
  ASSERT_GT(n, 0u);

  std::size_t runs = 0, ridden = 0;
  for (std::size_t k = 1; k <= n; ++k) {
    const primitive_call call = clean.calls[k - 1];
    for (const io_error error : testing::failures_of(call)) {
      SCOPED_TRACE(std::string(testing::name_of(call)) + " #" + std::to_string(k) + ": " +
                   testing::name_of(error));
      const run_result faulty = run(k, error);
      ++runs;
      // The calls before the failing one are those of the clean run.
      ASSERT_GE(faulty.calls.size(), k);
      ASSERT_EQ(faulty.calls[k - 1], call);
      if (faulty.succeeded) {
        ++ridden;
        EXPECT_TRUE(ridden_over(call, error)) << "success reported on a failure";
        EXPECT_EQ(faulty.left, clean.left);
      }
      for (const auto& [name, content] : faulty.left) {
        const auto input = inputs.find(name);
        if (input != inputs.end() && name != j.replaces) continue;
        const auto written = clean.left.find(name);
        ASSERT_NE(written, clean.left.end()) << "unexpected file " << name;
        // A replaced file holds either its old bytes or the new ones.
        if (input != inputs.end() && content == input->second) continue;
        EXPECT_EQ(content, written->second) << name << " is incomplete";
      }
    }
  }
  std::map<std::string, int> kinds;
  for (const primitive_call call : clean.calls) ++kinds[testing::name_of(call)];
  std::cout << "[ sweep    ] " << j.name << ": " << n << " calls, " << runs << " faults, "
            << runs - ridden << " reported, " << ridden << " ridden over;";
  for (const auto& [call, count] : kinds) std::cout << " " << call << " " << count;
  std::cout << "\n";
}

// The calls that name a file, which another program's hold can fail.
bool may_meet_a_hold(primitive_call call) {
  switch (call) {
    case primitive_call::open_for_reading:
    case primitive_call::state:
    case primitive_call::create_temporary:
    case primitive_call::create_exclusive:
    case primitive_call::access_of:
    case primitive_call::rename_without_replacing:
    case primitive_call::link:
    case primitive_call::rename_replacing:
    case primitive_call::remove:
    case primitive_call::make_folder:
      return true;
    case primitive_call::read:
    case primitive_call::write:
    case primitive_call::sync:
    case primitive_call::close:
    case primitive_call::close_reading:
    case primitive_call::set_access:
    case primitive_call::sync_folder:
      return false;
  }
  return false;
}

// The waits asked for, summed, instead of sleeping them.
std::atomic<long long> waited_ms{0};
void count_wait(std::chrono::milliseconds wait) { waited_ms += wait.count(); }

class counted_waits {
 public:
  counted_waits() {
    waited_ms = 0;
    use_hold_wait(count_wait);
  }
  ~counted_waits() { use_hold_wait(nullptr); }
  counted_waits(const counted_waits&) = delete;
  counted_waits& operator=(const counted_waits&) = delete;
};

// Every call that names a file, held by another program 1, 3 or as many
// times as there are waits and then free: the job writes everything as
// without the hold. Held past every wait: the job reports its failure
// (where the logic does not ride over a denial anyway) and leaves nothing.
TEST_P(FaultSweep, BriefHoldsAreWaitedOutAndLongOnesReported) {
  const job& j = GetParam();
  const files inputs = j.inputs();
  fault_injecting_primitives primitives;
  const counted_waits waits;
  const run_result clean = run_job(j, inputs, primitives, [&] { primitives.reset(); });
  ASSERT_TRUE(clean.succeeded);
  ASSERT_EQ(waited_ms, 0);

  const std::size_t all_waits = hold_waits.size();
  for (std::size_t k = 1; k <= clean.calls.size(); ++k) {
    const primitive_call call = clean.calls[k - 1];
    if (!may_meet_a_hold(call)) continue;
    for (const std::size_t times : {std::size_t{1}, std::size_t{3}, all_waits}) {
      SCOPED_TRACE(std::string(testing::name_of(call)) + " #" + std::to_string(k) + " held " +
                   std::to_string(times) + " times");
      waited_ms = 0;
      const run_result held = run_job(j, inputs, primitives, [&] { primitives.hold(k, times); });
      EXPECT_TRUE(held.succeeded);
      EXPECT_EQ(held.left, clean.left);
      // The same call, made again after each wait.
      ASSERT_GE(held.calls.size(), k + times);
      for (std::size_t t = k; t <= k + times; ++t) EXPECT_EQ(held.calls[t - 1], call);
      long long expected = 0;
      for (std::size_t t = 0; t < times; ++t) expected += hold_waits[t].count();
      EXPECT_EQ(waited_ms, expected);
    }
    SCOPED_TRACE(std::string(testing::name_of(call)) + " #" + std::to_string(k) + " held on");
    waited_ms = 0;
    const run_result held_on =
        run_job(j, inputs, primitives, [&] { primitives.hold(k, all_waits + 1); });
    EXPECT_GE(waited_ms, 1500);
    EXPECT_LE(waited_ms, 2500);
    if (held_on.succeeded) {
      EXPECT_TRUE(ridden_over(call, io_error::denied)) << "success reported on a long hold";
      EXPECT_EQ(held_on.left, clean.left);
    }
    for (const auto& [name, content] : held_on.left) {
      const auto input = inputs.find(name);
      if (input != inputs.end() && (name != j.replaces || content == input->second)) continue;
      const auto written = clean.left.find(name);
      ASSERT_NE(written, clean.left.end()) << "unexpected file " << name;
      EXPECT_EQ(content, written->second) << name << " is incomplete";
    }
  }
}

// Reads and writes that move half of what was asked each time, as a pipe, a
// network file system or a signal can make them: the logic goes on with
// the rest, and the job writes everything as with whole transfers.
TEST_P(FaultSweep, ShortReadsAndWritesAreContinued) {
  const job& j = GetParam();
  const files inputs = j.inputs();
  fault_injecting_primitives primitives;
  const run_result whole = run_job(j, inputs, primitives, [&] { primitives.reset(); });
  ASSERT_TRUE(whole.succeeded);
  primitives.shorten(true);
  const run_result cut = run_job(j, inputs, primitives, [&] { primitives.reset(); });
  primitives.shorten(false);
  EXPECT_TRUE(cut.succeeded);
  EXPECT_EQ(cut.left, whole.left);
  // Every job moves more than a byte at once somewhere: the cut shows.
  EXPECT_GT(cut.calls.size(), whole.calls.size());
}

INSTANTIATE_TEST_SUITE_P(Jobs, FaultSweep, ::testing::ValuesIn(jobs()),
                         [](const ::testing::TestParamInfo<job>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace tessaly
