// Reading large CSV files: a file of many megabytes chosen by mistake must be
// read in time linear in its size and refused without holding its cells.
// Each case reports its throughput and the peak resident memory of the
// process (ru_maxrss, which only grows: run one case per process, with
// --benchmark_filter, to see the peak of that case alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "documents/csv_table.h"

namespace tessaly {
namespace {

double peak_resident_megabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

enum class content { data_rows, shift_jis_at_end, blank_lines };

// Writes a file of about `megabytes` MB and gives its path.
std::string make_file(content kind, long megabytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("tessaly_csv_bench_" + std::to_string(::getpid()) + "_" +
       std::to_string(static_cast<int>(kind)) + "_" + std::to_string(megabytes) + ".csv");
  const long bytes = megabytes << 20;
  std::string chunk;
  switch (kind) {
    case content::data_rows:
    case content::shift_jis_at_end:
      for (int i = 0; chunk.size() < (1u << 20); ++i) {
        chunk += std::to_string(100000 + i) + ",\"Tokyo, Japan\",3.25," +
                 (i % 2 ? "true" : "false") + ",2024-03-05,NA,customer " + std::to_string(i % 977) +
                 "\r\n";
      }
      break;
    case content::blank_lines:
      chunk.assign(1u << 20, '\n');
      chunk.replace(0, 2, "x\n");
      break;
  }
  std::ofstream out(path, std::ios::binary);
  long written = 0;
  while (written < bytes) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    written += static_cast<long>(chunk.size());
    if (kind == content::blank_lines) chunk[0] = '\n';
  }
  // テスト in Shift_JIS at the very end: UTF-8 fails only there.
  if (kind == content::shift_jis_at_end) out << "\x83\x65\x83\x58\x83\x67\r\n";
  return path.string();
}

void read_case(benchmark::State& state, content kind, csv_side side, csv_read_status expected) {
  const long megabytes = state.range(0);
  const std::string path = make_file(kind, megabytes);
  for (auto _ : state) {
    const csv_read_result result = read_csv_table(path, side);
    if (result.status != expected) state.SkipWithError("unexpected outcome");
    benchmark::DoNotOptimize(result.table.cells.size());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * (megabytes << 20));
  state.counters["file_MB"] = static_cast<double>(megabytes);
  state.counters["peak_RSS_MB"] = peak_resident_megabytes();
}

void BM_EncryptionSideDataRefusedAtLimit(benchmark::State& state) {
  read_case(state, content::data_rows, csv_side::encryption, csv_read_status::over_limit);
}
void BM_EncryptionSideShiftJisAtEnd(benchmark::State& state) {
  read_case(state, content::shift_jis_at_end, csv_side::encryption, csv_read_status::over_limit);
}
void BM_EncryptionSideBlankLines(benchmark::State& state) {
  read_case(state, content::blank_lines, csv_side::encryption, csv_read_status::ok);
}
void BM_DecryptionSideDataKeepsEveryCell(benchmark::State& state) {
  read_case(state, content::data_rows, csv_side::decryption, csv_read_status::ok);
}

BENCHMARK(BM_EncryptionSideDataRefusedAtLimit)
    ->RangeMultiplier(2)
    ->Range(4, 64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_EncryptionSideShiftJisAtEnd)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncryptionSideBlankLines)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecryptionSideDataKeepsEveryCell)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
