// The interleave schedule, written out literally: filler items inserted one
// by one into a plain sequence, pass after pass. The encoder and decoder use
// the precomputed form in cipher/schedule.h; this one is the reference that
// the precomputed form is tested against, and the benchmark's baseline.
// Pure; any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaly {

// Returns `items` with every item of `fillers` inserted, in order:
// each pass takes the marks 0, t, 2t, ... below the length L that the
// sequence has when the pass begins; for its k-th mark M the next filler item
// goes to index M + k + 2, or to the end when that index is past the end.
// The schedule stops the moment the last filler is placed. A `tobisu` below 1
// is taken as 1, and an empty sequence has the one mark 0, so that the
// schedule always ends (the cipher never meets either).
template <class T>
std::vector<T> interleave_fillers(std::vector<T> items, const std::vector<T>& fillers, int tobisu) {
  const std::size_t t = static_cast<std::size_t>(std::max(tobisu, 1));
  items.reserve(items.size() + fillers.size());
  std::size_t next = 0;
  while (next < fillers.size()) {
    const std::size_t length = items.size();
    std::size_t k = 0;
    for (std::size_t mark = 0;
         (mark < length || (length == 0 && mark == 0)) && next < fillers.size(); mark += t, ++k) {
      const std::size_t index = mark + k + 2;
      if (index < items.size()) {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), fillers[next]);
      } else {
        items.push_back(fillers[next]);
      }
      ++next;
    }
  }
  return items;
}

}  // namespace tessaly
