#include "tessaly/types/number_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/limits.h"

namespace tessaly::text {
namespace {

TEST(NumberListTest, ExpandsGroupsAndDropsWhatItCannotRead) {
  struct Case {
    std::string_view text;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"1 2 3", {1, 2, 3}},
      {"g 3 0.5", {0.5, 0.5, 0.5}},
      {"1 g 2 3 4", {1, 3, 3, 4}},
      {"g 0 7", {}},
      {"g +2 1e1", {10, 10}},
      {"g 3", {3}},         // too short for a group: only the g goes
      {"1 g", {1}},
      {"g x 5", {5}},       // bad count: the g goes, x is dropped, 5 stays
      {"g -1 5", {-1, 5}},  // a signed count is no count, but a number
      {"g 2.5 5", {2.5, 5}},
      {"g 2 x", {2}},       // bad value: the count is read as a number
      {"g 18446744073709551616 1", {18446744073709551616.0, 1}},
      {"G 2 3", {2, 3}},
      {"g g 2 3", {3, 3}},
      {"", {}},
      {"\u3000 1\u00A0a 2 1,5 \n", {1, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_delta_list(c.text), c.values) << c.text;
  }
}

// The run-held list reads, walks, writes and compares as the plain list of
// the same text does, runs of any length and repeats across groups alike.
TEST(NumberListTest, TheRunHeldListStandsForTheValuesItReads) {
  const std::string_view texts[] = {
      "",          "1 2 3",           "g 3 0.5",         "1 g 2 3 4",   "g 0 7",
      "g 2 1 1 1", "1 1 g 2 1 2 2",   "0 -0 0",          "g 3 -0 0",    "g x 5",
      "g 4 0.1 0.30000000000000004 0.1 g 70000 2.5 1e21",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    const std::vector<double> values = parse_delta_list(text);
    const DeltaArray list = read_delta_array(text);
    EXPECT_EQ(list.size(), values.size());
    EXPECT_EQ(list.values(), values);
    EXPECT_EQ(std::vector<double>(list.begin(), list.end()), values);
    if (!values.empty()) {
      EXPECT_EQ(list.back(), values.back());
    }
    std::string written;
    append_numbers(written, list);
    EXPECT_EQ(written, join_numbers(values));
    EXPECT_EQ(DeltaArray(values), list);
    const DeltaArray copy = list;
    EXPECT_EQ(copy, list);
    EXPECT_EQ(copy.values(), values);
  }
  // Whole runs are held once: a group of a million values is one run.
  EXPECT_EQ(read_delta_array("g 1000000 0.25").run_count(), 1u);
  EXPECT_EQ(read_delta_array("1 g 2 1 1 2").run_count(), 2u);
  EXPECT_NE(read_delta_array("1 2"), read_delta_array("1 2 2"));
  EXPECT_NE(read_delta_array("1 2"), read_delta_array("1 3"));
}

TEST(NumberListTest, NeverExpandsPastTheCap) {
  constexpr std::size_t kCap = limits::kMaxNumberListLength;
  // A hostile count is dropped like an invalid group, not allocated.
  EXPECT_EQ(parse_delta_list("g 18446744073709551615 1 2"),
            (std::vector<double>{18446744073709551615.0, 1, 2}));

  const std::string exactly = "g " + std::to_string(kCap) + " 1";
  EXPECT_EQ(parse_delta_list(exactly).size(), kCap);

  // Once the list is full, neither a group nor a plain number adds to it.
  auto full = parse_delta_list("7 g " + std::to_string(kCap - 1) + " 1 g 1 2 3");
  ASSERT_EQ(full.size(), kCap);
  EXPECT_EQ(full.front(), 7);
  EXPECT_EQ(full.back(), 1);

  // A group that would overflow is dropped, but a later one that fits is not.
  auto partial = parse_delta_list("g " + std::to_string(kCap - 4) + " 0 g 5 9 g 2 8");
  ASSERT_EQ(partial.size(), kCap);
  EXPECT_EQ(std::vector<double>(partial.end() - 4, partial.end()), (std::vector<double>{5, 9, 8, 8}));
}

TEST(NumberListTest, JoinsInShortestFormAndReadsBack) {
  EXPECT_EQ(join_numbers({}), "");
  const std::vector<double> values = parse_delta_list("g 3 0.5 1.0 +2 1e21 0.30000000000000004");
  EXPECT_EQ(join_numbers(values), "0.5 0.5 0.5 1 2 1000000000000000000000 0.30000000000000004");
  EXPECT_EQ(parse_delta_list(join_numbers(values)), values);
}

}  // namespace
}  // namespace tessaly::text
