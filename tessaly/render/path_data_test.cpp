// The path-data interpreter: the command table, operand groups, numbers,
// notes and errors.
#include <gtest/gtest.h>

#include <string>

#include "tessaly/render/internal/path_data.h"
#include "tessaly/types/number.h"

using tessaly::render::internal::interpret_path_data;

namespace tessaly::render {
namespace {

// "M 5 5|L 15 5|Z": one piece per segment, operands in shortest form.
std::string dump(const PathGeometry& geometry) {
  static constexpr int kOperands[] = {2, 2, 4, 6, 7, 0};
  static constexpr char kLetters[] = {'M', 'L', 'Q', 'C', 'A', 'Z'};
  std::string out;
  for (const PathSegment& s : geometry.segments) {
    if (!out.empty()) out += '|';
    const auto kind = static_cast<int>(s.kind);
    out += kLetters[kind];
    for (int i = 0; i < kOperands[kind]; ++i) {
      out += ' ';
      text::append_number(out, s.v[i]);
    }
  }
  return out;
}

struct Case {
  std::string_view name;
  std::string_view data;
  std::string_view expected;  // the dump, or the error's display text
  std::string_view stderr_text = "";
};

class PathCommands : public testing::TestWithParam<Case> {};

TEST_P(PathCommands, ReadAsTheStandardSays) {
  const Case& c = GetParam();
  testing::internal::CaptureStderr();
  auto result = interpret_path_data(c.data, Matrix::make(1, 0, 0, 1, 5, 5));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result ? dump(*result) : result.error().display(), c.expected);
  EXPECT_EQ(err, c.stderr_text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathCommands,
    testing::Values(
        Case{"Triangle", "M 0 0 L 10 0 L 10 10 Z", "M 5 5|L 15 5|L 15 15|Z"},
        Case{"CClosesAsRealProducersWrite", "M 0 0 L 10 0 L 10 10 C", "M 5 5|L 15 5|L 15 15|Z"},
        Case{"SMoves", "S 1 2 L 3 4", "M 6 7|L 8 9"},
        Case{"LowerCaseReadsAsUpper", "m 1 2 l 3 4 b 0 0 1 1 2 2 q 1 1 2 2 c",
             "M 6 7|L 8 9|C 5 5 6 6 7 7|Q 6 6 7 7|Z"},
        Case{"CloseBeforeSecondSubpath", "M 0 0 L 10 0 Z M 20 20 L 30 30",
             "M 5 5|L 15 5|Z|M 25 25|L 35 35"},
        Case{"GroupsRepeatTheCommand", "M 0 0 L 1 2 3 4", "M 5 5|L 6 7|L 8 9"},
        Case{"CubicB", "M 0 0 B 1 2 3 4 5 6", "M 5 5|C 6 7 8 9 10 11"},
        Case{"ArcUnderTranslationStaysAnArc", "M 0 0 A 5 5 0 1 0 10 10", "M 5 5|A 5 5 0 1 0 15 15"},
        Case{"ArcFlagsTruncate", "M 0 0 A 5 5 0 0.9 1.5 10 10", "M 5 5|A 5 5 0 0 1 15 15"},
        Case{"ArcFlagsAreZeroOrOne", "M 0 0 A 5 5 0 7 -3 10 10", "M 5 5|A 5 5 0 1 1 15 15"},
        Case{"ZSkipsOperands", "M 0 0 Z 5", "M 5 5|Z"},
        Case{"DrawingBeforeAnyMoveStartsAtTheOrigin", "L 1 2", "M 5 5|L 6 7"},
        Case{"Empty", "", ""},
        Case{"Blank", " \t\n ", ""},
        Case{"NumberForms", "M 1e1 -.5 L +2. 0X1", "RenderError:解析 L y 坐标失败: invalid float literal"},
        Case{"Exponents", "M 1E1 2.5e-1", "M 15 5.25"},
        Case{"CommaIsNoSeparator", "M 1,2 3",
             "RenderError:解析 M x 坐标失败: invalid float literal, token: 1,2"},
        Case{"CountBeforeParse", "M 1,2", "RenderError:M 命令缺少坐标: M 1,2"},
        Case{"LetterAtEnd", "M 0 0 L", "RenderError:L 命令缺少坐标: M 0 0 L"},
        Case{"ShortLine", "L 1 2 3", "RenderError:L 命令缺少坐标"},
        Case{"ShortQuad", "Q 1 2 3", "RenderError:Q 命令缺少坐标"},
        Case{"ShortArc", "A 1 2 3 4 5 6", "RenderError:A 命令缺少参数"},
        Case{"BLetterShort", "B 1 2 3", "RenderError:C or B 命令缺少坐标: B 1 2 3"},
        Case{"BGroupShortEndsThePath", "M 0 0 B 1 2 3 4 5 6 7", "M 5 5|C 6 7 8 9 10 11",
             "B 命令坐标不足，跳过\n"},
        Case{"BadQuadOperand", "Q 1 x 3 4", "RenderError:解析 Q y1 失败: invalid float literal"},
        Case{"BadCurveOperand", "B 1 2 3 4 5 y", "RenderError:解析 C y 失败: invalid float literal"},
        Case{"BadArcOperand", "A 1 2 3 4 s 6 7",
             "RenderError:解析 A sweep_flag 失败: invalid float literal"},
        Case{"OperandsBeforeAnyCommand", "10 20 M 1 2", "M 6 7",
             "警告：未知命令  \n警告：未知命令  \n"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(PathData, NonFiniteNumbersAreReadAndFlagged) {
  auto path = interpret_path_data("M inf 0 L nan 1", Matrix{});
  ASSERT_TRUE(path);
  EXPECT_FALSE(path->all_finite());
  EXPECT_TRUE(interpret_path_data("M 1 1", Matrix{})->all_finite());
}

TEST(PathData, PointsAreMappedByTheMatrix) {
  auto path = interpret_path_data("M 1 0 L 0 1", Matrix::make(0, 2, -2, 0, 10, 20));
  ASSERT_TRUE(path);
  EXPECT_EQ(dump(*path), "M 10 22|L 8 20");
}

TEST(PathData, ArcsUnderUnevenScaleBecomeCurvesThatEndOnTheEndPoint) {
  auto path = interpret_path_data("M 0 0 A 5 5 0 0 1 10 0", Matrix::make(2, 0, 0, 1, 0, 0));
  ASSERT_TRUE(path);
  ASSERT_EQ(path->segments.size(), 3u);  // a half turn: two quarter curves
  EXPECT_EQ(path->segments[1].kind, SegmentKind::Cubic);
  EXPECT_DOUBLE_EQ(path->segments[2].v[4], 20);
  EXPECT_NEAR(path->segments[2].v[5], 0, 1e-12);
  // The middle of the half circle (5, -5 with sweep 1 in a y-down space) is at x 10 after scaling.
  EXPECT_NEAR(path->segments[1].v[4], 10, 1e-9);
  EXPECT_NEAR(std::abs(path->segments[1].v[5]), 5, 1e-9);
}

// Curves are worked out in the arc's own space, where points near the top
// of the double range overflow; the angle that leaves must not be divided.
TEST(PathData, ArcsTooLargeToDivideEndAsLines) {
  const Matrix uneven = Matrix::make(1, 0, 0, 3, 0, 0);
  auto huge = interpret_path_data("M 0 0 A 1 2 0 0 0 1e300 0", uneven);
  ASSERT_TRUE(huge);
  ASSERT_EQ(huge->segments.size(), 2u);
  EXPECT_EQ(huge->segments[1], (PathSegment{SegmentKind::Line, {1e300, 0}}));
  auto infinite = interpret_path_data("M 0 0 A 1 2 0 0 0 inf 0 A 1 1 0 0 0 nan 1", uneven);
  ASSERT_TRUE(infinite);
  EXPECT_FALSE(infinite->all_finite());
}

TEST(PathData, ArcsUnderAMirrorFlipTheirSweep) {
  auto path = interpret_path_data("M 0 0 A 5 3 30 0 1 10 0", Matrix::make(1, 0, 0, -1, 0, 0));
  ASSERT_TRUE(path);
  EXPECT_EQ(dump(*path), "M 0 0|A 5 3 -30 0 0 10 0");
}

}  // namespace
}  // namespace tessaly::render
