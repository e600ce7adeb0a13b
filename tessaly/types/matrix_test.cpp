#include "tessaly/types/matrix.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

constexpr std::string_view kWrongCount = "矩阵需要6个数值";
constexpr std::string_view kBadElement = "解析矩阵元素失败: invalid float literal";

TEST(MatrixTest, KeepsTheTextItWasReadFrom) {
  for (std::string_view text : {"1 0 0 1 0 0", " 1.0 0 0\t1.0 0 0 ", "+2 0 0 2 1e1 .5"}) {
    auto m = Matrix::from_str(text);
    ASSERT_TRUE(m) << text << ": " << m.error();
    EXPECT_EQ(m->ctm_str, std::string(text));
    EXPECT_EQ(m->to_ctm_string(), text);
  }
  auto m = Matrix::from_str("+2 0.5 -1 2 1e1 .5");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->a, 2);
  EXPECT_EQ(m->b, 0.5);
  EXPECT_EQ(m->c, -1);
  EXPECT_EQ(m->d, 2);
  EXPECT_EQ(m->e, 10);
  EXPECT_EQ(m->f, 0.5);
  EXPECT_TRUE(Matrix::from_str(" 1.0 0 0 1.0 0 0 ")->is_identity());
}

TEST(MatrixTest, ChecksTheCountBeforeTheTokens) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"1 0 0 1 0", kWrongCount},       {"a b c", kWrongCount},
      {"", kWrongCount},                {"1 0 0 1 0 0 0", kWrongCount},
      {"1 0 0 1 0 x", kBadElement},     {"1,0 0 1 0 0 0", kBadElement},
      {"x 0 0 1 0 0", kBadElement},
  };
  for (const auto& c : cases) {
    auto m = Matrix::from_str(c.text);
    ASSERT_FALSE(m) << c.text;
    EXPECT_EQ(m.error(), c.expected) << c.text;
  }
}

TEST(MatrixTest, MakeFormsTheTextAndTheDefaultHasNone) {
  const Matrix m = Matrix::make(1, 0, 0, 1.5, 0.1 + 0.2, -0.0);
  EXPECT_EQ(m.ctm_str, "1 0 0 1.5 0.30000000000000004 -0");
  EXPECT_EQ(Matrix::from_str(*m.ctm_str)->a, m.a);

  const Matrix identity;
  EXPECT_FALSE(identity.ctm_str);
  EXPECT_TRUE(identity.is_identity());
  EXPECT_EQ(identity.to_ctm_string(), "1 0 0 1 0 0");

  Matrix by_field;
  by_field.e = 12.5;
  EXPECT_EQ(by_field.to_ctm_string(), "1 0 0 1 12.5 0");
}

TEST(MatrixTest, IdentityHasAStrictTolerance) {
  struct Case {
    std::string_view text;
    bool identity;
  };
  const Case cases[] = {
      {"1 0 0 1 0.00000000001 0", true},  {"1 0 0 1 0.0000000001 0", false},
      {"1.00000000001 0 0 1 0 0", true},  {"1 0 0 0.9999999999 0 0", false},
      {"1 -0.00000000001 0 1 0 0", true}, {"1 0 nan 1 0 0", false},
      {"1 0 0 1 0 inf", false},           {"-1 0 0 -1 0 0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Matrix::from_str(c.text)->is_identity(), c.identity) << c.text;
  }
}

TEST(MatrixTest, MultiplyAppliesTheReceiverFirst) {
  const Matrix translate = Matrix::make(1, 0, 0, 1, 10, 20);
  const Matrix scale = Matrix::make(2, 0, 0, 2, 0, 0);

  const Matrix ts = translate.multiply(scale);
  EXPECT_EQ(ts, Matrix::make(2, 0, 0, 2, 20, 40));
  EXPECT_EQ(ts.ctm_str, "2 0 0 2 20 40");
  EXPECT_EQ(scale.multiply(translate), Matrix::make(2, 0, 0, 2, 10, 20));

  // A point through the product lands where it lands through both in turn.
  const Matrix skew = Matrix::make(1, 0.5, -0.25, 2, 3, -4);
  const Matrix rotate = Matrix::make(0, 1, -1, 0, 7, 9);
  const Matrix product = skew.multiply(rotate);
  const double x = 1.5;
  const double y = -2;
  const double sx = skew.map_x(x, y);
  const double sy = skew.map_y(x, y);
  EXPECT_DOUBLE_EQ(product.map_x(x, y), rotate.map_x(sx, sy));
  EXPECT_DOUBLE_EQ(product.map_y(x, y), rotate.map_y(sx, sy));
}

}  // namespace
}  // namespace tessaly
