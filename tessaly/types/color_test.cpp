#include "tessaly/types/color.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Color rgb(double r, double g, double b, double a = 1) { return Color::rgb(r, g, b, a); }
Color of(ColorSpaceKind space, double c0, double c1, double c2, double c3 = 0, double a = 1) {
  return Color{space, {c0, c1, c2, c3}, a};
}

void expect_near(const Color& actual, const Color& expected, const std::string& where) {
  EXPECT_EQ(actual.space, expected.space) << where;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual.components[i], expected.components[i], 1e-12) << where << " [" << i << "]";
  }
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12) << where;
}

TEST(ColorFromStrTest, ReadsEveryForm) {
  struct Case {
    std::string_view text;
    Color expected;
  };
  const Case cases[] = {
      {"#FF0000", rgb(1, 0, 0)},
      {"#f00", rgb(1, 0, 0)},
      {"##F00", rgb(1, 0, 0)},
      {" #808 ", rgb(136 / 255.0, 0, 136 / 255.0)},
      {"#FF000080", rgb(1, 0, 0, 128 / 255.0)},
      {"#+F+F+F", rgb(15 / 255.0, 15 / 255.0, 15 / 255.0)},
      {"RGB(255, 128, 0)", rgb(1, 128 / 255.0, 0)},
      {"RGB( +1,2 ,\u30003 )", rgb(1 / 255.0, 2 / 255.0, 3 / 255.0)},
      {"RGBA(0,0,0,2)", rgb(0, 0, 0, 1)},
      {"RGBA(0,0,0,-1)", rgb(0, 0, 0, 0)},
      {"RGBA(0,0,0,nan)", rgb(0, 0, 0, 0)},
      {"RGBA(255, 0, 0, 0.25)", rgb(1, 0, 0, 0.25)},
      {"CMYK(0, 1.5, -1, 0.2)", of(ColorSpaceKind::CMYK, 0, 1, 0, 0.2)},
      {"CMYK(nan,1e0,.5,inf)", of(ColorSpaceKind::CMYK, 0, 1, 0.5, 1)},
      {"Red", rgb(1, 0, 0)},
      {"GREEN", rgb(0, 1, 0)},
      {"grey", rgb(128 / 255.0, 128 / 255.0, 128 / 255.0)},
      {"Navy", rgb(0, 0, 128 / 255.0)},
      {"blac\u212A", rgb(0, 0, 0)},  // the Kelvin sign lower-cases to k
  };
  for (const auto& c : cases) {
    auto color = Color::from_str(c.text);
    ASSERT_TRUE(color) << c.text << ": " << color.error();
    expect_near(*color, c.expected, std::string(c.text));
  }
}

TEST(ColorFromStrTest, FailsWithTheGrammarsMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", "颜色字符串为空"},
      {" \t\u3000", "颜色字符串为空"},
      {"#FF00", "十六进制颜色长度必须为3、6或8个字符"},
      {"#", "十六进制颜色长度必须为3、6或8个字符"},
      {"#GG0000", "解析红色分量失败: invalid digit found in string"},
      {"#00GG00", "解析绿色分量失败: invalid digit found in string"},
      {"#0000-1", "解析蓝色分量失败: invalid digit found in string"},
      {"#000000 z", "解析Alpha分量失败: invalid digit found in string"},
      {"#0+0", "解析绿色分量失败: invalid digit found in string"},
      {"#\u4E2D", "解析红色分量失败: invalid digit found in string"},
      {"#0\u4E2D00", "解析红色分量失败: invalid digit found in string"},
      {"RGB(256,0,0)", "解析R分量失败: number too large to fit in target type"},
      {"RGB(1,2)", "RGB颜色需要3个分量"},
      {"RGB()", "RGB颜色需要3个分量"},
      {"RGB(1,2,3,4)", "RGB颜色需要3个分量"},
      {"RGB(,2,3)", "解析R分量失败: cannot parse integer from empty string"},
      {"RGB(1,-2,3)", "解析G分量失败: invalid digit found in string"},
      {"RGB(1,2,3.5)", "解析B分量失败: invalid digit found in string"},
      {"RGBA(1,2,3)", "RGBA颜色需要4个分量"},
      {"RGBA(1,2,3,)", "解析A分量失败: cannot parse float from empty string"},
      {"RGBA(1,2,3,0,5)", "RGBA颜色需要4个分量"},
      {"RGBA(1,2,3,x)", "解析A分量失败: invalid float literal"},
      {"CMYK(0,0,0)", "CMYK颜色需要4个分量"},
      {"CMYK(0,0,1 0,0)", "解析Y分量失败: invalid float literal"},
      {"CMYK(0,0,0,)", "解析K分量失败: cannot parse float from empty string"},
      {"rgb(1,2,3)", "无法解析的颜色格式: rgb(1,2,3)"},
      {" RGB(1,2,3 ", "无法解析的颜色格式: RGB(1,2,3"},
      {"255 0 0", "无法解析的颜色格式: 255 0 0"},
  };
  for (const auto& c : cases) {
    auto color = Color::from_str(c.text);
    ASSERT_FALSE(color) << c.text;
    EXPECT_EQ(color.error(), c.message) << c.text;
  }
}

TEST(ColorFromNameTest, KnowsSixteenNamesOnly) {
  EXPECT_EQ(Color::from_name("Silver"), rgb(192 / 255.0, 192 / 255.0, 192 / 255.0));
  EXPECT_EQ(Color::from_name("green"), rgb(0, 1, 0));
  EXPECT_EQ(Color::from_name("PURPLE"), rgb(128 / 255.0, 0, 128 / 255.0));
  EXPECT_EQ(Color::from_name("orange"), std::nullopt);
  EXPECT_EQ(Color::from_name(" red"), std::nullopt);
  EXPECT_EQ(Color::from_name(""), std::nullopt);
}

TEST(ColorToRgbTest, ConvertsEverySpace) {
  struct Case {
    const char* name;
    Color color;
    Color expected;
  };
  const Case cases[] = {
      {"rgb unchanged", rgb(0.2, 0.4, 0.6, 0.5), rgb(0.2, 0.4, 0.6, 0.5)},
      {"named unchanged", of(ColorSpaceKind::Named, 1, 0, 0), of(ColorSpaceKind::Named, 1, 0, 0)},
      {"cmyk black", of(ColorSpaceKind::CMYK, 0, 0, 0, 1), rgb(0, 0, 0)},
      {"cmyk mixed", of(ColorSpaceKind::CMYK, 0.5, 0, 1, 0.2, 0.3), rgb(0.4, 0.8, 0, 0.3)},
      {"gray not limited", of(ColorSpaceKind::Gray, 1.5, 9, 9), rgb(1.5, 1.5, 1.5)},
      {"hsl red", of(ColorSpaceKind::HSL, 0, 1, 0.5), rgb(1, 0, 0)},
      {"hsl green", of(ColorSpaceKind::HSL, 1.0 / 3, 1, 0.5), rgb(0, 1, 0)},
      {"hsl blue, full turn", of(ColorSpaceKind::HSL, 1 + 2.0 / 3, 1, 0.5), rgb(0, 0, 1)},
      {"hsl grey", of(ColorSpaceKind::HSL, 0.7, 0, 0.25), rgb(0.25, 0.25, 0.25)},
      {"hsl light", of(ColorSpaceKind::HSL, 0, 0.5, 0.75), rgb(0.875, 0.625, 0.625)},
      {"hsl limits s and l", of(ColorSpaceKind::HSL, 0, 2, 0.5), rgb(1, 0, 0)},
      // A negative hue is the same point of the wheel as its positive turn:
      // -0.9 is 0.1, an orange whose blue sits at p, not below it.
      {"hsl negative hue", of(ColorSpaceKind::HSL, -0.9, 0.5, 0.5), rgb(0.75, 0.55, 0.25)},
      {"hsv cyan", of(ColorSpaceKind::HSV, 0.5, 1, 1), rgb(0, 1, 1)},
      {"hsv red at a full turn", of(ColorSpaceKind::HSV, 1, 1, 1), rgb(1, 0, 0)},
      {"hsv grey", of(ColorSpaceKind::HSV, 0.3, 0, 0.5), rgb(0.5, 0.5, 0.5)},
      {"hsv magenta", of(ColorSpaceKind::HSV, 5.0 / 6, 1, 1), rgb(1, 0, 1)},
      {"hsv negative hue wraps", of(ColorSpaceKind::HSV, -0.1, 1, 1), rgb(1, 0, 0.6)},
      {"hsv negative turn", of(ColorSpaceKind::HSV, -2.5, 1, 1), rgb(0, 1, 1)},
      {"lab is opaque white", of(ColorSpaceKind::Lab, 0.1, 0.2, 0.3, 0, 0.5), rgb(1, 1, 1)},
  };
  for (const auto& c : cases) expect_near(c.color.to_rgb(), c.expected, c.name);
}

TEST(ColorToRgbTest, OddHuesGiveAColourWithoutFault) {
  for (double hue : {kNaN, HUGE_VAL, -HUGE_VAL, 1e300, -1e300}) {
    for (auto space : {ColorSpaceKind::HSL, ColorSpaceKind::HSV}) {
      const Color color = of(space, hue, 1, 0.5).to_rgb();
      EXPECT_EQ(color.space, ColorSpaceKind::RGB);
      EXPECT_EQ(color.to_css().size(), 7u) << hue;
    }
  }
}

TEST(ColorTextTest, WritesTheCanonicalHexAndCssForms) {
  struct Case {
    Color color;
    std::string_view text;
    std::string_view hex;
    std::string_view css;
  };
  const Case cases[] = {
      {rgb(1, 0, 0), "RGB(255, 0, 0)", "#FF0000", "#FF0000"},
      {rgb(1, 0, 0, 0.5), "RGBA(255, 0, 0, 0.5)", "#FF000080", "rgba(255, 0, 0, 0.5)"},
      {rgb(1, 0, 0, 128 / 255.0), "RGBA(255, 0, 0, 0.5019607843137255)", "#FF000080",
       "rgba(255, 0, 0, 0.5019607843137255)"},
      {rgb(0.5, 0, 0), "RGB(128, 0, 0)", "#800000", "#800000"},
      {rgb(1, 0.5, 0), "RGB(255, 128, 0)", "#FF8000", "#FF8000"},
      {rgb(1, 0.5, 0, 0.25), "RGBA(255, 128, 0, 0.25)", "#FF800040", "rgba(255, 128, 0, 0.25)"},
      {rgb(0, 0, 0, 0.9999995), "RGB(0, 0, 0)", "#000000", "#000000"},
      {rgb(-1, 2, kNaN), "RGB(0, 255, 0)", "#00FF00", "#00FF00"},
      {of(ColorSpaceKind::Named, 0, 0, 1), "RGB(0, 0, 255)", "#0000FF", "#0000FF"},
      {of(ColorSpaceKind::CMYK, 0, 1, 0, 0.2), "CMYK(0, 1, 0, 0.2)", "#CC00CC", "#CC00CC"},
      {of(ColorSpaceKind::Gray, 0.5, 0, 0), "G(0.5)", "#808080", "#808080"},
      {of(ColorSpaceKind::HSL, 0, 1, 0.5, 0, 0.5), "RGBA(255, 0, 0, 0.5)", "#FF000080",
       "rgba(255, 0, 0, 0.5)"},
      {of(ColorSpaceKind::Lab, 0, 0, 0, 0, 0.5), "RGB(255, 255, 255)", "#FFFFFF",
       "rgba(255, 255, 255, 0.5)"},
      // A hostile alpha never reaches a style sheet as NaN or infinity.
      {rgb(0, 0, 1, kNaN), "RGBA(0, 0, 255, NaN)", "#0000FF00", "rgba(0, 0, 255, 0)"},
      {rgb(0, 0, 1, HUGE_VAL), "RGBA(0, 0, 255, inf)", "#0000FFFF", "rgba(0, 0, 255, 1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.color.to_text(), c.text);
    EXPECT_EQ(c.color.to_hex(), c.hex) << c.text;
    EXPECT_EQ(c.color.to_css(), c.css) << c.text;
  }
}

TEST(ColorTextTest, CanonicalTextReadsBack) {
  for (const Color& color : {rgb(1, 128 / 255.0, 0), rgb(0, 0, 1, 0.25),
                             of(ColorSpaceKind::CMYK, 0.1, 0.2, 0.3, 0.4)}) {
    auto back = Color::from_str(color.to_text());
    ASSERT_TRUE(back) << color.to_text();
    expect_near(*back, color, color.to_text());
    auto hex = Color::from_str(color.to_rgb().to_hex());
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->to_hex(), color.to_hex());
  }
}

TEST(ColorValueTest, ConvertsEveryValueForm) {
  struct Case {
    std::string_view value;
    Color expected;
  };
  const Case cases[] = {
      {"0 0 255", rgb(0, 0, 1)},
      {" 255\t+128 0 ", rgb(1, 128 / 255.0, 0)},
      {"#00FF00", rgb(0, 1, 0)},
      {"RGB(255, 0, 0)", rgb(1, 0, 0)},
      {"red", rgb(1, 0, 0)},
      // Forms real producers write: hex per channel, grey, CMYK, 0–255 each.
      {"#ee #20 #25", rgb(0xee / 255.0, 0x20 / 255.0, 0x25 / 255.0)},
      {"#F #0A #c0", rgb(15 / 255.0, 10 / 255.0, 192 / 255.0)},
      {"128", of(ColorSpaceKind::Gray, 128 / 255.0, 0, 0)},
      {"255 0 0 0", of(ColorSpaceKind::CMYK, 1, 0, 0, 0)},
      {"0 0 0 255", of(ColorSpaceKind::CMYK, 0, 0, 0, 1)},
      // Nothing readable: opaque black, silently.
      {"", rgb(0, 0, 0)},
      {"256 0 0", rgb(0, 0, 0)},
      {"0.5 0 0", rgb(0, 0, 0)},
      {"-1", rgb(0, 0, 0)},
      {"255 0", rgb(0, 0, 0)},
      {"1 2 3 4 5", rgb(0, 0, 0)},
      {"#ee #20", rgb(0, 0, 0)},
      {"#eee #20 #25", rgb(0, 0, 0)},
      {"#ee #2g #25", rgb(0, 0, 0)},
      {"#ee 32 37", rgb(0, 0, 0)},
      {"rgb(1,2,3)", rgb(0, 0, 0)},
  };
  for (const auto& c : cases) {
    expect_near(ColorValue{std::string(c.value)}.to_color(), c.expected, std::string(c.value));
  }
  EXPECT_EQ(ColorValue{"#ee #20 #25"}.to_color().to_css(), "#EE2025");
  EXPECT_EQ(ColorValue{"128"}.to_color().to_css(), "#808080");
  EXPECT_EQ(ColorValue{"0 255 0 0"}.to_color().to_css(), "#FF00FF");
}

// What a new object is given is the standard's form, and reads back as the
// colour it was made from.
TEST(ColorValueTest, FromColorWritesTheStandardsNumbers) {
  struct Case {
    Color color;
    std::string_view value;
    std::optional<double> alpha;
  };
  const Case cases[] = {
      {Color::from_hex("0000FF").value(), "0 0 255", std::nullopt},
      {Color::black(), "0 0 0", std::nullopt},
      {rgb(1, 0.5, 0, 110 / 255.0), "255 128 0", 110},
      {of(ColorSpaceKind::CMYK, 0, 0, 0, 1), "0 0 0", std::nullopt},
      {rgb(2, -1, std::nan("")), "255 0 0", std::nullopt},  // limited to 0–255
  };
  for (const auto& c : cases) {
    const ColorValue value = ColorValue::from_color(c.color);
    EXPECT_EQ(value.value, c.value);
    EXPECT_EQ(value.alpha, c.alpha) << c.value;
    EXPECT_EQ(value.to_color().to_hex(), c.color.to_rgb().to_hex().substr(0, 7)) << c.value;
  }
}

}  // namespace
}  // namespace tessaly
