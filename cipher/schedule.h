// The interleave schedule precomputed: for a unit of n UTF-16 units and an
// interval `tobisu`, where each of the 998 body digits comes from. Built once
// per (n, tobisu) on first use and then shared, read-only, by every thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tessaly {

inline constexpr int body_length = 998;
inline constexpr int payload_digits_per_unit = 8;

// The merged order of `item_count` items and `filler_count` fillers under the
// interleave schedule: entry i < item_count names item i, entry
// item_count + j names filler j. `passes` is the number of passes begun.
// Same result as interleave_fillers, computed a pass at a time.
struct interleave_order {
  std::vector<std::uint16_t> sources;
  int passes = 0;
};
interleave_order build_interleave_order(int item_count, int filler_count, int tobisu);

struct interleave_schedule {
  int payload_count = 0;  // 8n
  int passes = 0;
  // Body index -> payload digit index (< payload_count) or
  // payload_count + filler digit index.
  std::array<std::uint16_t, body_length> sources{};
};

// The schedule for n (1 to 100) units and `tobisu` (below 1 counts as 1,
// above 998 as 998, which gives the same marks). Thread-safe; the reference
// stays valid for the life of the program.
const interleave_schedule& schedule_for(int n, int tobisu);

}  // namespace tessaly
