#include "cipher/schedule.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaly {
namespace {

constexpr int max_units = 100;
// Marks are below the length, which never exceeds the body: a larger
// interval gives only the mark 0, as 998 does.
constexpr int max_interval = body_length;

// One slot per (interval, n). A slot is written once, under build_mutex, and
// read without a lock after an acquire load.
std::atomic<const interleave_schedule*> slots[max_interval][max_units];
std::mutex build_mutex;
std::vector<std::unique_ptr<const interleave_schedule>> built;  // guarded by build_mutex

}  // namespace

interleave_order build_interleave_order(int item_count, int filler_count, int tobisu) {
  const std::size_t t = static_cast<std::size_t>(std::max(tobisu, 1));
  interleave_order order;
  std::vector<std::uint16_t>& current = order.sources;
  current.reserve(item_count + filler_count);
  for (int i = 0; i < item_count; ++i) current.push_back(static_cast<std::uint16_t>(i));
  std::vector<std::uint16_t> next_pass;
  next_pass.reserve(item_count + filler_count);

  // Within a pass the k-th filler lands directly behind the item that held
  // index k*t + 1 when the pass began (the k fillers before it all stand in
  // front of that item), or at the end when there is no such item. So a
  // pass copies the runs between those items and puts one filler behind
  // each, instead of shifting the tail once per filler.
  int next_filler = 0;
  while (next_filler < filler_count) {
    ++order.passes;
    const std::size_t length = current.size();
    const std::size_t marks = length == 0 ? 1 : (length - 1) / t + 1;
    const std::size_t placed =
        std::min(marks, static_cast<std::size_t>(filler_count - next_filler));
    next_pass.clear();
    std::size_t copied = 0;
    for (std::size_t k = 0; k < placed; ++k) {
      const std::size_t through = std::min(k * t + 2, length);  // items up to index k*t + 1
      next_pass.insert(next_pass.end(), current.begin() + copied, current.begin() + through);
      copied = through;
      next_pass.push_back(static_cast<std::uint16_t>(item_count + next_filler++));
    }
    next_pass.insert(next_pass.end(), current.begin() + copied, current.end());
    current.swap(next_pass);
  }
  return order;
}

const interleave_schedule& schedule_for(int n, int tobisu) {
  n = std::clamp(n, 1, max_units);
  tobisu = std::clamp(tobisu, 1, max_interval);
  std::atomic<const interleave_schedule*>& slot = slots[tobisu - 1][n - 1];
  if (const interleave_schedule* ready = slot.load(std::memory_order_acquire)) return *ready;

  std::lock_guard<std::mutex> lock(build_mutex);
  if (const interleave_schedule* ready = slot.load(std::memory_order_relaxed)) return *ready;
  auto schedule = std::make_unique<interleave_schedule>();
  schedule->payload_count = payload_digits_per_unit * n;
  interleave_order order = build_interleave_order(schedule->payload_count,
                                                  body_length - schedule->payload_count, tobisu);
  schedule->passes = order.passes;
  std::copy(order.sources.begin(), order.sources.end(), schedule->sources.begin());
  const interleave_schedule* result = schedule.get();
  built.push_back(std::move(schedule));
  slot.store(result, std::memory_order_release);
  return *result;
}

}  // namespace tessaly
