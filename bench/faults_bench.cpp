// Time and peak memory of the per-file routines when a user picks a file by
// mistake or is handed a hostile one: a sparse gigabyte text and CSV file
// (plain and named as an encrypted file), a ZIP bomb named .docx, a large CSV
// file of data, a CSV file of one-character cells, a document of empty
// paragraphs, CSV files whose blank lines would be rows as wide as a wide
// first record, and tessaly-cli reading a standard input without end. Each case runs in a child
// process of its own so that its peak resident memory is its own. Prints min, median and max over
// the runs, and the size of the input and of what was written.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flows/file_routines.h"
#include "tests/core/word_test_packages.h"

namespace {

using namespace tessaly;

const key_parameters key{18, 407};
const encoding_list& batch_list = batch_text_order;

struct measurement {
  double milliseconds;
  long peak_kib;
  int outcome;
};

measurement run_in_child(const std::function<int()>& body) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  return {elapsed.count(), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void sparse_file(const std::string& path, std::uintmax_t size) {
  write_file(path, "");
  std::filesystem::resize_file(path, size);
}

// Size of a file, 0 when there is none.
std::uintmax_t size_of(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Removes the outputs of one run, so that each run starts alike and the
// folder does not fill up.
void remove_outputs(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("fu_") || name.starts_with("ge_") ||
        (name.starts_with("an_") && name.find("2026-12-16") != std::string::npos)) {
      std::filesystem::remove(entry.path());
    }
  }
}

// The largest output that the last run left, in MiB.
double largest_output_mib(const std::string& dir) {
  std::uintmax_t largest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("fu_") ||
        (name.starts_with("an_") && name.find("2026-12-16") != std::string::npos)) {
      largest = std::max(largest, size_of(entry.path().string()));
    }
  }
  return largest / 1048576.0;
}

std::string output_dir;  // where the cases write; cleaned after every run
std::string key_file;    // tessaly-cli's key file

void report_runs(const char* name, const std::function<int()>& body, int runs,
                 const std::function<const char*(int)>& word_of);

void report(const char* name, const std::function<file_outcome()>& body, int runs = 5) {
  report_runs(
      name, [&] { return static_cast<int>(body()); }, runs,
      [](int outcome) {
        return outcome >= 0 ? outcome_word(static_cast<file_outcome>(outcome)) : "crashed";
      });
}

// tessaly-cli with `command` and /dev/zero as its standard input: an input
// without end. Reports the exit status.
void report_endless_input(const char* name, const char* command) {
  report_runs(
      name,
      [&] {
        const int zero = ::open("/dev/zero", O_RDONLY);
        ::dup2(zero, 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(TESSALY_CLI_PATH, TESSALY_CLI_PATH, "--key-file", key_file.c_str(), command,
                static_cast<char*>(nullptr));
        return 127;
      },
      5,
      [](int status) {
        static char text[16];
        std::snprintf(text, sizeof text, "exit %d", status);
        return static_cast<const char*>(text);
      });
}

void report_runs(const char* name, const std::function<int()>& body, int runs,
                 const std::function<const char*(int)>& word_of) {
  std::vector<measurement> m;
  double written_mib = 0;
  for (int i = 0; i < runs; ++i) {
    m.push_back(run_in_child(body));
    if (!output_dir.empty()) {
      written_mib = largest_output_mib(output_dir);
      remove_outputs(output_dir);
    }
  }
  std::sort(m.begin(), m.end(), [](auto& a, auto& b) { return a.milliseconds < b.milliseconds; });
  long peak = 0;
  for (auto& x : m) peak = std::max(peak, x.peak_kib);
  const char* word = word_of(m[0].outcome);
  std::printf(
      "%-50s %-13s time ms min %8.1f  median %8.1f  max %8.1f   peak RSS %7.1f MiB"
      "   written %7.1f MiB\n",
      name, word, m.front().milliseconds, m[m.size() / 2].milliseconds, m.back().milliseconds,
      peak / 1024.0, written_mib);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tessaly-faults-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string ts = "2026-12-16_10-00-00";

  sparse_file(dir + "/huge.txt", std::uintmax_t{1} << 30);
  sparse_file(dir + "/an_huge_2024-03-05_14-07-09.txt", std::uintmax_t{1} << 30);
  write_file(dir + "/bomb.docx", word_test::zip_bomb_package(std::uint64_t{4} << 30, 100));
  {
    // Written a row at a time, so that the parent's own memory stays small.
    const std::string row = "12345,abcdefghij,3.25,true,\"quoted, field\"\r\n";
    std::ofstream csv(dir + "/large.csv", std::ios::binary);
    for (std::size_t written = 0; written < (64u << 20); written += row.size()) csv << row;
  }

  const std::string an_stamp = "_2024-03-05_14-07-09";
  sparse_file(dir + "/sparse.csv", std::uintmax_t{1} << 30);
  sparse_file(dir + "/an_sparse" + an_stamp + ".csv", std::uintmax_t{1} << 30);
  {
    // 20 MiB of one-character cells, 50 to a row: the decryption side keeps
    // every one of them.
    std::string row;
    for (int i = 0; i < 50; ++i) row += i ? ",a" : "a";
    row += "\r\n";
    std::ofstream csv(dir + "/an_tiny" + an_stamp + ".csv", std::ios::binary);
    for (std::size_t written = 0; written < (20u << 20); written += row.size()) csv << row;
  }
  {
    // A wide first record, then blank lines, each of which would be a row as
    // wide as the first record: 40 KB and 100 KB of input.
    const std::string wide = std::string(10000, ',') + "x\n";
    write_file(dir + "/blank_rows.csv", wide + std::string(30000, '\n'));
    // The decryption side skips blank lines; records of two missing cells
    // are completed to the same width.
    std::string short_records;
    for (int i = 0; i < 45000; ++i) short_records += ",\n";
    write_file(dir + "/an_blank_rows" + an_stamp + ".csv", wide + short_records);
  }
  {
    // A main part of about 60 MiB of empty paragraphs, which deflate to a few
    // hundred KB.
    std::string body;
    for (std::size_t i = 0; i < 10'000'000; ++i) body += "<w:p/>";
    const std::string package = word_test::minimal_package(word_test::main_part_xml(body));
    body = {};
    write_file(dir + "/empty_paragraphs.docx", package);
    write_file(dir + "/an_empty_paragraphs" + an_stamp + ".docx", package);
  }
  output_dir = dir;
  key_file = dir + "/tt.hed";
  write_file(key_file, "20261216100000");

  std::printf("baseline (an empty child process):\n");
  report("  nothing", [] { return file_outcome::written; });
  std::printf("files chosen by mistake:\n");
  report("  encrypt 1 GiB text file",
         [&] { return encrypt_file(dir + "/huge.txt", key, batch_list, ts).outcome; });
  report("  decrypt 1 GiB text file named an_",
         [&] { return decrypt_file(dir + "/an_huge_2024-03-05_14-07-09.txt", key, ts).outcome; });
  report("  encrypt ZIP bomb (4 GiB main part)",
         [&] { return encrypt_file(dir + "/bomb.docx", key, batch_list, ts).outcome; });
  report(
      "  encrypt 64 MiB CSV of data",
      [&] { return encrypt_file(dir + "/large.csv", key, batch_list, ts).outcome; }, 3);
  std::printf("hostile files:\n");
  report(
      "  encrypt 1 GiB sparse CSV",
      [&] { return encrypt_file(dir + "/sparse.csv", key, batch_list, ts).outcome; }, 1);
  report(
      "  decrypt 1 GiB sparse CSV named an_",
      [&] { return decrypt_file(dir + "/an_sparse" + an_stamp + ".csv", key, ts).outcome; }, 1);
  report(
      "  decrypt 20 MiB CSV of one-character cells",
      [&] { return decrypt_file(dir + "/an_tiny" + an_stamp + ".csv", key, ts).outcome; }, 3);
  report(
      "  encrypt 40 KB CSV: wide record, blank lines",
      [&] { return encrypt_file(dir + "/blank_rows.csv", key, batch_list, ts).outcome; }, 3);
  report(
      "  decrypt 100 KB CSV: wide record, blank lines",
      [&] { return decrypt_file(dir + "/an_blank_rows" + an_stamp + ".csv", key, ts).outcome; }, 3);
  report(
      "  encrypt .docx of 10 M empty paragraphs",
      [&] { return encrypt_file(dir + "/empty_paragraphs.docx", key, batch_list, ts).outcome; }, 3);
  report(
      "  decrypt .docx of 10 M empty paragraphs",
      [&] {
        return decrypt_file(dir + "/an_empty_paragraphs" + an_stamp + ".docx", key, ts).outcome;
      },
      3);
  report_endless_input("  tessaly-cli encode < /dev/zero", "encode");
  report_endless_input("  tessaly-cli decode < /dev/zero", "decode");

  std::filesystem::remove_all(dir);
  return 0;
}
