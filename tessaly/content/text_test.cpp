// Text runs, their glyph positions and collected text, and the defaults of
// new text objects and fonts.
#include "tessaly/content/text.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TextCode run(std::string text, std::optional<double> x, std::optional<std::vector<double>> deltas) {
  TextCode code;
  code.text = std::move(text);
  code.x = x;
  if (deltas) code.delta_x = DeltaArray{*deltas};
  return code;
}

TEST(TextCodeTest, PositionsStartAtXAndAddTheAdvances) {
  struct Case {
    const char* name;
    TextCode code;
    std::vector<double> positions;
  };
  const Case cases[] = {
      {"x and advances", run("abc", 10, std::vector<double>{2, 2.5}), {10, 12, 14.5}},
      {"no x starts at 0", run("abc", std::nullopt, std::vector<double>{2, 2.5}), {0, 2, 4.5}},
      {"no advances", run("abc", 10, std::nullopt), {10}},
      {"empty text", run("", 10, std::vector<double>{2, 2.5}), {}},
      // One more position than advances, whatever the number of characters.
      {"more advances than characters", run("ab", 10, text::parse_delta_list("g 3 1")),
       {10, 11, 12, 13}},
      {"spaces are characters", run("  ", 1, std::vector<double>{0.5}), {1, 1.5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.code.x_positions(), c.positions) << c.name;
  }
}

TEST(TextCodeTest, CollectsTheTextsWithNothingBetween) {
  const std::vector<TextCode> runs = {run("Hello", 0, std::nullopt), run("", 0, std::nullopt),
                                      run(" 世界 ", 0, std::nullopt)};
  EXPECT_EQ(text::collect_string(runs), "Hello 世界 ");
  EXPECT_EQ(text::collect_string({}), "");
}

TEST(TextObjectTest, MakeGivesAFreshObjectWithTheDefaults) {
  const TextObject first = TextObject::make();
  const TextObject second = TextObject::make();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.id, "");  // the document numbers it
  EXPECT_EQ(first.parse_boundary(), (Boundary{0, 0, 0, 0}));
  EXPECT_EQ(first.boundary, "0 0 0 0");
  EXPECT_EQ(first.look->hscale, "1.0");
  EXPECT_EQ(first.font, Font::make_default());
  ASSERT_TRUE(first.layout);
  EXPECT_EQ(first.layout->font_size, 3.1);
  EXPECT_EQ(first.font.size, "3.0");  // independent of font_size
  EXPECT_EQ(first.alpha, 255);        // opaque
  ASSERT_TRUE(first.fill_color);
  EXPECT_EQ(first.fill_color->value, "0 0 0");
  EXPECT_EQ(first.fill, true);
  EXPECT_EQ(first.layout->h_align, TextAlign::Left);
  EXPECT_EQ(first.layout->v_align, TextAlign::Top);
  EXPECT_EQ(first.layout->direction, TextDirection::Horizontal);
  EXPECT_EQ(first.layout->word_wrap, false);
  EXPECT_TRUE(first.text_codes.empty());
  EXPECT_TRUE(first.cg_transforms.empty());
  EXPECT_FALSE(first.ctm);
  EXPECT_FALSE(first.stroke_color);
}

TEST(TextObjectTest, DefaultFont) {
  const Font font = Font::make_default();
  EXPECT_EQ(font.font_id, "1");
  EXPECT_EQ(font.size, "3.0");
  ASSERT_TRUE(font.style);
  const FontStyle& style = *font.style;
  EXPECT_EQ(style.font_name, "宋体");
  EXPECT_EQ(style.bold, false);
  EXPECT_EQ(style.italic, false);
  EXPECT_EQ(style.underline, false);
  EXPECT_EQ(style.strikeout, false);
  EXPECT_EQ(style.font_color, "#000000");
  EXPECT_EQ(style.char_set, "unicode");
  EXPECT_FALSE(style.scale);
  EXPECT_FALSE(style.weight);
}

TEST(TextObjectTest, BoundaryReadsAndWritesTheText) {
  TextObject text = TextObject::make();
  text.set_boundary(Boundary{10, 20, 30.5, 40});
  EXPECT_EQ(text.boundary, "10 20 30.5 40");
  text.boundary = "1 2 3";
  EXPECT_EQ(text.parse_boundary().error(), "边界需要4个数字，但得到: 1 2 3");
  EXPECT_EQ(text.boundary, "1 2 3");
}

}  // namespace
}  // namespace tessaly
