// Protected mode's cost beside the digit cipher's: encode and decode of 1-,
// 50- and 100-character units through encode_unit and decode_unit in each
// mode, and the parts of a protected unit (the base-9 conversion both ways,
// the AES-SIV sealing and opening with its handle).
//   build/protected_unit_bench [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
#include <benchmark/benchmark.h>

#include <string>

#include "bench/japanese_units.h"
#include "cipher/base9.h"
#include "cipher/crypto_library.h"
#include "cipher/protected_key.h"
#include "cipher/protected_unit.h"
#include "cipher/unit_cipher.h"

namespace {

using namespace tessaly;

using bench::unit_of;

// The two modes differ only in `protection`: it stays null for the digit cipher and holds a
// derived key otherwise. The master is the fixed byte sequence 0, 1, 2 and so on, so every run
// measures the same key. Callers build the key before their timed loop, which keeps the derivation
// out of the figures.
key_parameters key_in_mode(bool protected_mode) {
  key_parameters key{20, 407, nullptr};
  if (protected_mode) {
    protected_master master{};
    for (std::size_t i = 0; i < master.size(); ++i) master[i] = static_cast<unsigned char>(i);
    key.protection = protected_key::derive(master);
  }
  return key;
}

void BM_encode_unit(benchmark::State& state) {
  const std::string unit = unit_of(static_cast<int>(state.range(0)));
  const key_parameters key = key_in_mode(state.range(1) != 0);
  for (auto _ : state) {
    // Starts from 0 for each call, so that no count carries over between iterations.
    int aacnt = 0;
    benchmark::DoNotOptimize(encode_unit(unit, key, aacnt));
  }
}

void BM_decode_unit(benchmark::State& state) {
  const key_parameters key = key_in_mode(state.range(1) != 0);
  int aacnt = 0;
  const std::string digits =
      encode_unit(unit_of(static_cast<int>(state.range(0))), key, aacnt).digits;
  // Checked once before timing: after SkipWithError the loop below runs no iterations, so a
  // failing decode gives an error instead of a time.
  if (decode_unit(digits, key).status != decode_status::decoded) state.SkipWithError("no text");
  for (auto _ : state) benchmark::DoNotOptimize(decode_unit(digits, key));
}

void BM_base9_digits(benchmark::State& state) {
  base9_value value;
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<unsigned char>(i * 37 + 11);
  // A nonzero first byte keeps the number at its full 99 limbs, so the conversion starts from the
  // top limb.
  value[0] = 0x52;
  for (auto _ : state) benchmark::DoNotOptimize(base9_digits(value));
}

void BM_base9_value(benchmark::State& state) {
  base9_value value;
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<unsigned char>(i * 37 + 11);
  // Digits made from a real value pass every check, so the loop times the whole conversion and not
  // an early refusal.
  const std::string digits = base9_digits(value);
  for (auto _ : state) benchmark::DoNotOptimize(base9_digits_value(digits));
}

void BM_siv_seal_only(benchmark::State& state) {
  const key_parameters key = key_in_mode(true);
  std::array<unsigned char, 375> plain{};
  std::array<unsigned char, 375> sealed{};
  std::array<unsigned char, 16> tag{};
  const unsigned char header[] = {'8', '0', '1'};
  for (auto _ : state) {
    // Each iteration opens, keys and closes a handle inside siv_encrypt, so that cost is part of
    // the result.
    benchmark::DoNotOptimize(
        siv_encrypt(key.protection->siv_key(), header, key.protection->id(), plain, tag, sealed));
  }
}

void unit_sizes_and_modes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"n", "protected"});
  for (int mode : {0, 1}) {
    // The order matters: range(0) is read as the length and range(1) as the mode, giving six runs
    // from {1, 0} to {100, 1}.
    for (int n : {1, 50, 100}) bench->Args({n, mode});
  }
}

BENCHMARK(BM_encode_unit)->Apply(unit_sizes_and_modes);
BENCHMARK(BM_decode_unit)->Apply(unit_sizes_and_modes);
BENCHMARK(BM_base9_digits);
BENCHMARK(BM_base9_value);
BENCHMARK(BM_siv_seal_only);

}  // namespace

int main(int argc, char** argv) {
  // Started here so that the one-time setup falls outside the timings; later calls only read its
  // stored result.
  start_crypto_library();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
