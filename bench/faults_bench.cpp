// Time and peak memory of the per-file routines when a user picks a file by
// mistake: a sparse gigabyte text file (plain and named as an encrypted
// file), a ZIP bomb named .docx, and a large CSV file of data. Each case runs
// in a child process of its own so that its peak resident memory is its own.
// Prints min, median and max over the runs.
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

#include "documents/word_test_packages.h"
#include "flows/file_routines.h"

namespace {

using namespace tessaly;

const key_parameters key{18, 407};
const encoding_list batch_list{text_encoding::cp932, text_encoding::shift_jis, text_encoding::utf8};

struct measurement {
  double milliseconds;
  long peak_kib;
  int outcome;
};

measurement run_in_child(const std::function<file_outcome()>& body) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(static_cast<int>(body()));
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  return {elapsed.count(), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void sparse_file(const std::string& path, std::uintmax_t size) {
  write_file(path, "");
  std::filesystem::resize_file(path, size);
}

void report(const char* name, const std::function<file_outcome()>& body, int runs = 5) {
  std::vector<measurement> m;
  for (int i = 0; i < runs; ++i) m.push_back(run_in_child(body));
  std::sort(m.begin(), m.end(), [](auto& a, auto& b) { return a.milliseconds < b.milliseconds; });
  long peak = 0;
  for (auto& x : m) peak = std::max(peak, x.peak_kib);
  std::printf("%-44s %-12s time ms min %8.1f  median %8.1f  max %8.1f   peak RSS %7.1f MiB\n", name,
              outcome_word(static_cast<file_outcome>(m[0].outcome)), m.front().milliseconds,
              m[m.size() / 2].milliseconds, m.back().milliseconds, peak / 1024.0);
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

  std::printf("baseline (an empty child process):\n");
  report("  nothing", [] { return file_outcome::written; });
  std::printf("files chosen by mistake:\n");
  report("  encrypt 1 GiB text file", [&] { return encrypt_file(dir + "/huge.txt", key, batch_list, ts).outcome; });
  report("  decrypt 1 GiB text file named an_", [&] {
    return decrypt_file(dir + "/an_huge_2024-03-05_14-07-09.txt", key, ts).outcome;
  });
  report("  encrypt ZIP bomb (4 GiB main part)", [&] { return encrypt_file(dir + "/bomb.docx", key, batch_list, ts).outcome; });
  report("  encrypt 64 MiB CSV of data", [&] { return encrypt_file(dir + "/large.csv", key, batch_list, ts).outcome; }, 3);

  std::filesystem::remove_all(dir);
  return 0;
}
