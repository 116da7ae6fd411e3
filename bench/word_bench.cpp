// Refusing hostile Word packages: a ZIP bomb (its directory telling the truth
// or lying about the inflated size) and a billion-laughs main part must be
// refused quickly and without taking the memory they ask for. A small document
// and a large part within its bound give the scale. Each case reports the
// peak resident memory of the process (ru_maxrss, which only grows: run one
// case per process, with --benchmark_filter, to see the peak of that case).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "documents/word_document.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

namespace wt = word_test;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;

double peak_resident_megabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void read_package(benchmark::State& state, const std::string& package, word_read_status expected) {
  const double before = peak_resident_megabytes();
  for (auto _ : state) {
    const word_read_result result = read_paragraphs_from_package(package);
    if (result.status != expected) state.SkipWithError("unexpected outcome");
    benchmark::DoNotOptimize(result);
  }
  state.counters["package_KB"] = static_cast<double>(package.size()) / 1024.0;
  state.counters["peak_MB"] = peak_resident_megabytes();
  state.counters["peak_rise_MB"] = peak_resident_megabytes() - before;
}

// An ordinary small document: the scale of a normal read.
void BM_ReadSmallDocument(benchmark::State& state) {
  read_package(state,
               wt::minimal_package(wt::main_part_xml(
                   "<w:p><w:r><w:t>ab</w:t><w:tab/><w:t>cd</w:t></w:r></w:p><w:p/>"
                   "<w:p><w:r><w:t>会議の議事録</w:t><w:br/></w:r></w:p>")),
               word_read_status::ok);
}

// 1 GiB of text, and the directory says so: refused before inflating.
void BM_BombHonestDirectory(benchmark::State& state) {
  read_package(state, wt::zip_bomb_package(gib, static_cast<std::uint32_t>(gib)),
               word_read_status::too_large);
}

// 1 GiB of text while the directory gives 1000 bytes.
void BM_BombLyingDirectory(benchmark::State& state) {
  read_package(state, wt::zip_bomb_package(gib, 1000), word_read_status::damaged);
}

// 1 GiB of text while the directory gives the bound itself: the worst case,
// inflated up to the bound and then refused.
void BM_BombLyingAtTheBound(benchmark::State& state) {
  read_package(state, wt::zip_bomb_package(gib, static_cast<std::uint32_t>(main_part_limit)),
               word_read_status::too_large);
}

// A genuine part just within the bound, read whole: the scale of the above.
void BM_LargePartWithinTheBound(benchmark::State& state) {
  const std::uint64_t size = main_part_limit - 1024;
  read_package(state, wt::zip_bomb_package(size, static_cast<std::uint32_t>(size)),
               word_read_status::ok);
}

void BM_BillionLaughsMainPart(benchmark::State& state) {
  read_package(state, wt::minimal_package(wt::billion_laughs_main_part()),
               word_read_status::unparsable);
}

BENCHMARK(BM_ReadSmallDocument);
BENCHMARK(BM_BombHonestDirectory);
BENCHMARK(BM_BombLyingDirectory);
BENCHMARK(BM_BombLyingAtTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePartWithinTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillionLaughsMainPart);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
