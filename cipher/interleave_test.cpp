#include "cipher/interleave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/schedule.h"

namespace tessaly {
namespace {

std::vector<std::string> names(const char* prefix, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
  return out;
}

// The merged order from the pass-at-a-time builder, as item names.
std::string built(int items, int fillers, int tobisu) {
  std::vector<std::string> out;
  for (std::uint16_t source : build_interleave_order(items, fillers, tobisu).sources) {
    out.push_back(source < items ? "p" + std::to_string(source)
                                 : "f" + std::to_string(source - items));
  }
  return joined(out);
}

std::vector<int> payload_positions(const interleave_schedule& schedule) {
  std::vector<int> positions;
  for (int i = 0; i < body_length; ++i) {
    if (schedule.sources[i] < schedule.payload_count) positions.push_back(i);
  }
  return positions;
}

// The first five passes for one unit under tobisu 9: with exactly as many
// fillers as the passes up to a row place, the schedule stops after that row.
TEST(InterleaveSchedule, FirstPassesForOneUnitAndTobisu9) {
  struct Row {
    int passes;
    int fillers;
    const char* after;
  };
  const Row rows[] = {
      {1, 1, "p0 p1 f0 p2 p3 p4 p5 p6 p7"},
      {2, 2, "p0 p1 f1 f0 p2 p3 p4 p5 p6 p7"},
      {3, 4, "p0 p1 f2 f1 f0 p2 p3 p4 p5 p6 p7 f3"},
      {4, 6, "p0 p1 f4 f2 f1 f0 p2 p3 p4 p5 p6 p7 f5 f3"},
      {5, 8, "p0 p1 f6 f4 f2 f1 f0 p2 p3 p4 p5 p6 f7 p7 f5 f3"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(joined(interleave_fillers(names("p", 8), names("f", row.fillers), 9)), row.after);
    EXPECT_EQ(built(8, row.fillers, 9), row.after);
    EXPECT_EQ(build_interleave_order(8, row.fillers, 9).passes, row.passes);
  }
}

TEST(InterleaveSchedule, PassCountsAndPayloadPositions) {
  EXPECT_EQ(schedule_for(1, 9).passes, 43);
  EXPECT_EQ(payload_positions(schedule_for(1, 9)),
            (std::vector<int>{0, 1, 489, 541, 599, 663, 734, 813}));

  EXPECT_EQ(schedule_for(1, 68).passes, 218);
  EXPECT_EQ(payload_positions(schedule_for(1, 68)),
            (std::vector<int>{0, 1, 899, 913, 927, 941, 955, 969}));
  // Under tobisu 68 the first 61 passes each have only the mark 0.
  std::string first_61 = "p0 p1";
  for (int f = 60; f >= 0; --f) first_61 += " f" + std::to_string(f);
  first_61 += " p2 p3 p4 p5 p6 p7";
  EXPECT_EQ(built(8, 61, 68), first_61);
  EXPECT_EQ(build_interleave_order(8, 61, 68).passes, 61);

  EXPECT_EQ(schedule_for(100, 9).passes, 3);
  EXPECT_EQ(schedule_for(100, 9).payload_count, 800);
}

// The precomputed schedule is the literal insertion, for every unit count
// and every interval a key can give, and for intervals no key gives.
TEST(InterleaveSchedule, PrecomputedEqualsLiteralInsertion) {
  std::vector<int> intervals;
  for (int t = 1; t <= 108; ++t) intervals.push_back(t);
  for (int t : {0, -3, 500, 997, 998, 999, 5000}) intervals.push_back(t);
  for (int n = 1; n <= 100; ++n) {
    std::vector<std::uint16_t> payload, fillers;
    for (int i = 0; i < 8 * n; ++i) payload.push_back(static_cast<std::uint16_t>(i));
    for (int i = 8 * n; i < body_length; ++i) fillers.push_back(static_cast<std::uint16_t>(i));
    for (int t : intervals) {
      const std::vector<std::uint16_t> literal = interleave_fillers(payload, fillers, t);
      const interleave_schedule& schedule = schedule_for(n, t);
      ASSERT_EQ(literal.size(), static_cast<std::size_t>(body_length));
      ASSERT_TRUE(std::equal(literal.begin(), literal.end(), schedule.sources.begin()))
          << "n " << n << " tobisu " << t;
    }
  }
}

TEST(InterleaveSchedule, EndsForDegenerateInputs) {
  EXPECT_EQ(joined(interleave_fillers(names("p", 0), names("f", 3), 9)), "f0 f1 f2");
  EXPECT_EQ(built(0, 3, 9), "f0 f1 f2");
  EXPECT_EQ(joined(interleave_fillers(names("p", 3), names("f", 0), 9)), "p0 p1 p2");
  // tobisu 1: every index is a mark; the last two marks both append.
  EXPECT_EQ(joined(interleave_fillers(names("p", 3), names("f", 3), 1)), "p0 p1 f0 p2 f1 f2");
  EXPECT_EQ(built(3, 3, 1), "p0 p1 f0 p2 f1 f2");
}

}  // namespace
}  // namespace tessaly
