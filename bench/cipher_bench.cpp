// Encode and decode of 1-, 50- and 100-character units with the precomputed
// interleave schedule, beside the literal one-insertion-at-a-time schedule
// (built afresh on every call, as a plain implementation would).
//   build/cipher_bench [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/japanese_units.h"
#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "cipher/fillers.h"
#include "cipher/interleave.h"
#include "cipher/schedule.h"
#include "cipher/substitution.h"
#include "cipher/utf16.h"

namespace {

using namespace tessaly;

using bench::unit_of;

// Moves the last rtnum % 1001 digits to the front, so 407 brings the last 407 digits forward and 0
// or 1001 leaves the layout as it is. The layout must be at least as long as the shift, and rtnum
// must not be negative, or substr throws.
std::string rotate_right(const std::string& layout, int rtnum) {
  const std::size_t shift = static_cast<std::size_t>(rtnum % 1001);
  return layout.substr(layout.size() - shift) + layout.substr(0, layout.size() - shift);
}

// The encoder with the schedule made by literal insertion.
std::string encode_literal(const std::string& unit, const key_parameters& key) {
  const std::u16string units = utf16_from_utf8(unit);
  const int n = static_cast<int>(units.size());
  std::string payload;
  append_payload_digits(units, payload);
  // Each UTF-16 unit takes 8 payload digits; the fillers make up the rest, so the body has
  // body_length digits whatever n is.
  const std::string fillers = make_filler_digits(payload, body_length - 8 * n);
  const std::vector<char> body =
      interleave_fillers(std::vector<char>(payload.begin(), payload.end()),
                         std::vector<char>(fillers.begin(), fillers.end()), key.tobisu);
  // Adding 1000 and dropping the first character pads the count to three digits: n = 7 gives
  // "1007", then "007". This holds up to n = 999.
  std::string layout = std::to_string(1000 + n).substr(1);
  layout.append(body.begin(), body.end());
  return rotate_right(layout, key.rtnum);
}

// The decoder with the filler positions found by literal insertion of placeholders.
std::string decode_literal(const std::string& digits, const key_parameters& key) {
  // Rotating left by the same shift undoes rotate_right and brings the three count digits back to
  // the front.
  const std::size_t shift = static_cast<std::size_t>(key.rtnum % 1001);
  const std::string layout = digits.substr(shift) + digits.substr(0, shift);
  const int n = std::stoi(layout.substr(0, 3));
  // Payload places carry 0 and fillers 1. Passing them through the same interleaving with the same
  // counts and tobisu shows where the encoder's fillers ended up, whatever digits they held.
  const std::vector<unsigned char> marks =
      interleave_fillers(std::vector<unsigned char>(8 * n, 0),
                         std::vector<unsigned char>(body_length - 8 * n, 1), key.tobisu);
  std::string payload;
  for (int i = 0; i < body_length; ++i) {
    // The 3 skips the count digits in front of the body.
    if (!marks[i]) payload += layout[3 + i];
  }
  std::u16string units;
  for (int u = 0; u < n; ++u) {
    unsigned value = 0;
    for (int h = 0; h < 4; ++h) {
      // Two payload digits give one hex digit, highest first: for u = 1 and h = 2 they are
      // payload[12] and payload[13].
      value = value << 4 | static_cast<unsigned>(hex_digit_of_code(payload[8 * u + 2 * h],
                                                                   payload[8 * u + 2 * h + 1]));
    }
    units += static_cast<char16_t>(value);
  }
  return utf8_from_utf16(units).value_or("Error");
}

// Only tobisu varies between the cases; the rotation stays at 407.
key_parameters key_of(const benchmark::State& state) {
  return key_parameters{static_cast<int>(state.range(1)), 407};
}

void BM_encode(benchmark::State& state) {
  const std::string unit = unit_of(static_cast<int>(state.range(0)));
  const key_parameters key = key_of(state);
  for (auto _ : state) {
    int aacnt = 0;
    benchmark::DoNotOptimize(encode_text(unit, key, aacnt));
  }
}

void BM_encode_literal(benchmark::State& state) {
  const std::string unit = unit_of(static_cast<int>(state.range(0)));
  const key_parameters key = key_of(state);
  int aacnt = 0;
  // Checked once before the timing, so that both columns measure the same work. Equality relies on
  // the fillers depending on nothing but the payload and their count. After SkipWithError the
  // timed loop does not run.
  if (encode_literal(unit, key) != encode_text(unit, key, aacnt).digits) {
    state.SkipWithError("literal encoder differs");
  }
  for (auto _ : state) benchmark::DoNotOptimize(encode_literal(unit, key));
}

void BM_decode(benchmark::State& state) {
  const key_parameters key = key_of(state);
  int aacnt = 0;
  // Encoded outside the loop, so that only decoding is timed.
  const std::string digits =
      encode_text(unit_of(static_cast<int>(state.range(0))), key, aacnt).digits;
  for (auto _ : state) benchmark::DoNotOptimize(decode_text(digits, key));
}

void BM_decode_literal(benchmark::State& state) {
  const key_parameters key = key_of(state);
  const std::string unit = unit_of(static_cast<int>(state.range(0)));
  int aacnt = 0;
  const std::string digits = encode_text(unit, key, aacnt).digits;
  if (decode_literal(digits, key) != unit) state.SkipWithError("literal decoder differs");
  for (auto _ : state) benchmark::DoNotOptimize(decode_literal(digits, key));
}

// The one-time cost of a schedule: the pass-at-a-time builder that
// schedule_for runs once per (n, tobisu), against literal insertion.
void BM_schedule_build(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Calls the builder directly, since schedule_for would build only on the first iteration.
    benchmark::DoNotOptimize(
        build_interleave_order(8 * n, body_length - 8 * n, static_cast<int>(state.range(1))));
  }
}

void BM_schedule_build_literal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::uint16_t> items, fillers;
  // Payload entries are numbered 0 to 8n - 1 and fillers from 8n on, so the interleaved result is
  // itself an order of source indexes.
  for (int i = 0; i < 8 * n; ++i) items.push_back(static_cast<std::uint16_t>(i));
  for (int i = 8 * n; i < body_length; ++i) fillers.push_back(static_cast<std::uint16_t>(i));
  for (auto _ : state) {
    benchmark::DoNotOptimize(interleave_fillers(items, fillers, static_cast<int>(state.range(1))));
  }
}

// The order here must match the readers: range(0) is n and range(1) is tobisu. The two loops give
// six cases.
void unit_sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"n", "tobisu"});
  for (int tobisu : {9, 68}) {
    for (int n : {1, 50, 100}) bench->Args({n, tobisu});
  }
}

BENCHMARK(BM_encode)->Apply(unit_sizes);
BENCHMARK(BM_encode_literal)->Apply(unit_sizes);
BENCHMARK(BM_decode)->Apply(unit_sizes);
BENCHMARK(BM_decode_literal)->Apply(unit_sizes);
BENCHMARK(BM_schedule_build)->Apply(unit_sizes);
BENCHMARK(BM_schedule_build_literal)->Apply(unit_sizes);

}  // namespace

BENCHMARK_MAIN();
