#include "tessaly/types/boundary.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

constexpr std::string_view kBadNumber = "解析浮点数失败: invalid float literal";
constexpr std::string_view kWrongCount = "边界需要4个数字，但得到: ";

TEST(BoundaryTest, ReadsFourNumbersAtAnyWhiteSpace) {
  struct Case {
    std::string_view text;
    Boundary expected;
  };
  const Case cases[] = {
      {"0 0 210 297", {0, 0, 210, 297}},
      {"  10\t20\n30 40  ", {10, 20, 30, 40}},
      {"1.5\u30002.5\u00A0-3 +4e1", {1.5, 2.5, -3, 40}},
      {"0 0 -5 1e400", {0, 0, -5, HUGE_VAL}},
  };
  for (const auto& c : cases) {
    auto box = Boundary::from_str(c.text);
    ASSERT_TRUE(box) << c.text << ": " << box.error();
    EXPECT_EQ(*box, c.expected) << c.text;
  }
  // No range is checked: not-a-number is read as given.
  auto nan_box = Boundary::from_str("0 0 -5 nan");
  ASSERT_TRUE(nan_box);
  EXPECT_TRUE(std::isnan(nan_box->height));
}

TEST(BoundaryTest, ReportsABadTokenBeforeAWrongCount) {
  struct Case {
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      {"1,2,3,4", std::string(kBadNumber)},
      {"1 2 x 4 5", std::string(kBadNumber)},
      {"1 2 3 4 5 x", std::string(kBadNumber)},
      {"1 2 3", std::string(kWrongCount) + "1 2 3"},
      {"1 2 3 4 5", std::string(kWrongCount) + "1 2 3 4 5"},
      {" 1 2\t3 ", std::string(kWrongCount) + " 1 2\t3 "},  // the input unchanged
      {"", std::string(kWrongCount)},
      {" \n ", std::string(kWrongCount) + " \n "},
  };
  for (const auto& c : cases) {
    auto box = Boundary::from_str(c.text);
    ASSERT_FALSE(box) << c.text;
    EXPECT_EQ(box.error(), c.expected) << c.text;
  }
}

TEST(BoundaryTest, WritesShortestNumbersAndReadsThemBack) {
  const Boundary boxes[] = {
      {0, 0, 10.25, 1}, {0.1 + 0.2, -0.0, 1e21, 5e-324}, {-7.5, 3, 210, 297}};
  EXPECT_EQ(boxes[0].to_string(), "0 0 10.25 1");
  EXPECT_EQ(boxes[1].to_string(), "0.30000000000000004 -0 1000000000000000000000 " +
                                      std::string("0.") + std::string(323, '0') + "5");
  for (const auto& box : boxes) {
    auto back = Boundary::from_str(box.to_string());
    ASSERT_TRUE(back) << box.to_string();
    EXPECT_EQ(*back, box);
    EXPECT_EQ(std::signbit(back->y), std::signbit(box.y));
  }
}

}  // namespace
}  // namespace tessaly
