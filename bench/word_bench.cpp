// Refusing hostile Word packages: a ZIP bomb (its directory telling the truth
// or lying about the inflated size) and a billion-laughs main part must be
// refused quickly and without taking the memory they ask for; start tags with
// many attributes or namespace declarations within a second. A small document
// and a large part within its bound give the scale. Each case reports the
// peak resident memory of the process (ru_maxrss, which only grows: run one
// case per process, with --benchmark_filter, to see the peak of that case).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "documents/word_document.h"
#include "documents/word_xml.h"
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

std::string attributes(std::uint64_t n, std::string_view name) {
  std::string out;
  for (std::uint64_t i = 0; i < n; ++i) out += " " + std::string(name) + std::to_string(i) + "='x'";
  return out;
}

std::string paragraphs(std::uint64_t n, const std::string& attributes) {
  std::string out;
  for (std::uint64_t i = 0; i < n; ++i) out += "<w:p" + attributes + "/>";
  return out;
}

// Start tags that make libxml2 work quadratically: 400,000 attributes or
// 200,000 namespace declarations on one paragraph (a minute and ten seconds
// unbounded) are refused at the first tag past the bound.
void BM_ManyAttributesOnOneTag(benchmark::State& state) {
  read_package(state,
               wt::minimal_package(wt::main_part_xml(paragraphs(1, attributes(400'000, "a")))),
               word_read_status::unparsable);
}

void BM_ManyDeclarationsOnOneTag(benchmark::State& state) {
  read_package(
      state, wt::minimal_package(wt::main_part_xml(paragraphs(1, attributes(200'000, "xmlns:a")))),
      word_read_status::unparsable);
}

// The slowest documents within the bound: tags of the most attributes each,
// as many as the bound on the work lets through (read), and one more tag
// (refused after as long).
std::uint64_t tags_within_the_work_bound() {
  const std::uint64_t n = word_xml::max_attributes_per_tag;
  return word_xml::work_bound / (n * (n - 1) / 2 + 2 * (n + 1));
}

void BM_MostAttributesWithinTheBound(benchmark::State& state) {
  read_package(
      state,
      wt::minimal_package(wt::main_part_xml(paragraphs(
          tags_within_the_work_bound(), attributes(word_xml::max_attributes_per_tag, "a")))),
      word_read_status::ok);
}

void BM_MostAttributesPastTheBound(benchmark::State& state) {
  read_package(
      state,
      wt::minimal_package(wt::main_part_xml(paragraphs(
          tags_within_the_work_bound() + 1, attributes(word_xml::max_attributes_per_tag, "a")))),
      word_read_status::unparsable);
}

// The most declarations on the root, in scope of as many prefixed tags as
// the bound lets through: each prefix is looked up among all of them.
void BM_MostDeclarationsInScopeWithinTheBound(benchmark::State& state) {
  const std::uint64_t declarations = word_xml::max_attributes_per_tag - 1;
  const std::uint64_t in_scope = declarations + 1;  // and the root's own xmlns:w
  const std::uint64_t root_and_body = in_scope * (in_scope - 1) / 2 + in_scope * (in_scope + 2);
  const std::uint64_t tags = (word_xml::work_bound - root_and_body) / in_scope;
  const std::string plain = wt::main_part_xml("");
  const std::string root = plain.substr(0, plain.find("><w:body>"));
  read_package(state,
               wt::minimal_package(root + attributes(declarations, "xmlns:p") + "><w:body>" +
                                   paragraphs(tags, "") + "</w:body></w:document>"),
               word_read_status::ok);
}

// A main part near its size bound made of empty paragraphs with an
// attribute each: the scan ahead of the parser reads every byte of markup.
void BM_ManyTagsWithinTheSizeBound(benchmark::State& state) {
  const std::string tag = "<w:p w:rsidR='00A1B2C3'/>";
  const std::uint64_t tags = (main_part_limit - 1024) / tag.size();
  read_package(state,
               wt::minimal_package(wt::main_part_xml(paragraphs(tags, " w:rsidR='00A1B2C3'"))),
               word_read_status::ok);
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
BENCHMARK(BM_ManyTagsWithinTheSizeBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyAttributesOnOneTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyDeclarationsOnOneTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostAttributesWithinTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostAttributesPastTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostDeclarationsInScopeWithinTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
