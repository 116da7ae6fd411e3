// Throughput of the strict decoders on Japanese text, and of reading a text
// file through an encoding list whose first entries fail. The CSV reader
// decodes whole files of many megabytes with them, so they must run at
// memory speed, not per character through a converter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "documents/text_encodings.h"
#include "documents/text_file.h"

namespace tessaly {
namespace {

// About `size` bytes of mixed Japanese and ASCII text in `encoding`.
std::string sample(text_encoding encoding, size_t size) {
  // 「東京、日本。ｶﾀｶﾅ abc 123」 and a line break, in each encoding.
  const std::string line_utf8 =
      "\u6771\u4EAC\u3001\u65E5\u672C\u3002\uFF76\uFF80\uFF76\uFF85 abc 123\r\n";
  const std::string line_sjis =
      "\x93\x8C\x8B\x9E\x81\x41\x93\xFA\x96\x7B\x81\x42\xB6\xC0\xB6\xC5 abc 123\r\n";
  const std::string& line = encoding == text_encoding::utf8 ? line_utf8 : line_sjis;
  std::string text;
  while (text.size() < size) text += line;
  return text;
}

void BM_decode_strict(benchmark::State& state) {
  const auto encoding = static_cast<text_encoding>(state.range(0));
  const std::string bytes = sample(encoding, 8u << 20);
  decode_strict(encoding, "x");  // the tables are built once, before timing
  for (auto _ : state) {
    auto text = decode_strict(encoding, bytes);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetLabel(encoding == text_encoding::utf8        ? "utf8"
                 : encoding == text_encoding::shift_jis ? "shift_jis"
                                                        : "cp932");
}
BENCHMARK(BM_decode_strict)
    ->Arg(static_cast<int>(text_encoding::utf8))
    ->Arg(static_cast<int>(text_encoding::shift_jis))
    ->Arg(static_cast<int>(text_encoding::cp932))
    ->Unit(benchmark::kMillisecond);

// A UTF-8 file under the batch list: cp932 and Shift_JIS fail first (on a
// byte-order mark at the start), then UTF-8 reads it.
void BM_read_text_file_batch_list(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tessaly_text_bench_" + std::to_string(::getpid()) + ".txt");
  const std::string text = "\xEF\xBB\xBF" + sample(text_encoding::utf8, state.range(0));
  std::ofstream(path, std::ios::binary) << text;
  const encoding_list& batch = batch_text_order;
  for (auto _ : state) {
    auto result = read_text_file(path.string(), batch);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_read_text_file_batch_list)->Arg(300)->Arg(60 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessaly

BENCHMARK_MAIN();
