// The colour elements, read and written inside a small root record.
#include "tessaly/xml/color_binding.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {
namespace {

struct Swatch {
  std::optional<ColorValue> fill;
  std::optional<ColorValue> stroke;
  std::optional<Color> background;
  friend bool operator==(const Swatch&, const Swatch&) = default;
};

}  // namespace

template <>
struct Binding<Swatch> {
  static constexpr std::string_view name = "Swatch";
  static constexpr std::string_view root = "Swatch";
  static constexpr auto fields = std::tuple{
      field<&Swatch::fill>("FillColor", kOptional),
      field<&Swatch::stroke>("StrokeColor", kOptional),
      field<&Swatch::background>("Background", kOptional),
  };
};

namespace {

constexpr std::string_view kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Swatch xmlns:ofd="http://www.ofdspec.org/2016">)";
constexpr std::string_view kReadFailure = "Conversion:from_str XML解析错误: ";

std::string written(const Swatch& swatch) {
  auto xml = to_xml(swatch);
  EXPECT_TRUE(xml);
  return xml ? *xml : std::string();
}

std::string error_of(std::string_view text) {
  auto swatch = from_xml<Swatch>(text);
  if (swatch) return "(read)";
  return swatch.error().display();
}

Color of(ColorSpaceKind space, double c0, double c1, double c2, double c3, double alpha) {
  return Color{space, {c0, c1, c2, c3}, alpha};
}

TEST(ColorValueBindingTest, WritesASelfClosingElementAndReadsItBack) {
  struct Case {
    std::string_view value;
    std::string_view element;
  };
  const Case cases[] = {
      {"255 0 0", R"(<ofd:FillColor Value="255 0 0"/>)"},
      {"", R"(<ofd:FillColor Value=""/>)"},
      {" #ee #20 #25 ", R"(<ofd:FillColor Value=" #ee #20 #25 "/>)"},
      {R"(a"<&'>)", R"(<ofd:FillColor Value="a&quot;&lt;&amp;&apos;&gt;"/>)"},
  };
  for (const auto& c : cases) {
    Swatch swatch;
    swatch.fill = ColorValue{std::string(c.value)};
    const std::string xml = written(swatch);
    EXPECT_EQ(xml, std::string(kHead) + std::string(c.element) + "</ofd:Swatch>");
    auto back = from_xml<Swatch>(xml);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(*back, swatch) << c.value;
  }
}

TEST(ColorValueBindingTest, ReadsValueAndAlphaAndKeepsTheRest) {
  auto swatch = from_xml<Swatch>(
      R"(<Swatch><ofd:FillColor ColorSpace="/Res/1" Value="0 0 255" Alpha="128">text)"
      R"(<Pattern><Cell/></Pattern></ofd:FillColor><StrokeColor Value=""/></Swatch>)");
  ASSERT_TRUE(swatch) << swatch.error().display();
  ASSERT_TRUE(swatch->fill);
  EXPECT_EQ(swatch->fill->value, "0 0 255");
  EXPECT_EQ(swatch->fill->alpha, 128);
  EXPECT_EQ(swatch->fill->extras.attributes(),
            (std::vector<std::pair<std::string, std::string>>{{"ColorSpace", "/Res/1"}}));
  EXPECT_EQ(swatch->fill->extras.elements(), std::vector<std::string>{"<Pattern><Cell/></Pattern>"});
  EXPECT_EQ(swatch->stroke, ColorValue{""});
  const std::string xml = written(*swatch);
  EXPECT_EQ(xml, std::string(kHead) +
                     R"(<ofd:FillColor Value="0 0 255" Alpha="128" ColorSpace="/Res/1">)"
                     R"(<ofd:Pattern><ofd:Cell/></ofd:Pattern></ofd:FillColor>)"
                     R"(<ofd:StrokeColor Value=""/></ofd:Swatch>)");
  EXPECT_EQ(from_xml<Swatch>(xml).value(), *swatch);
}

TEST(ColorBindingTest, WritesSpaceFourComponentsAndAlpha) {
  Swatch swatch;
  swatch.background = Color::rgb(1, 0, 0);
  EXPECT_EQ(written(swatch),
            std::string(kHead) +
                "<ofd:Background><space>RGB</space><components>1</components>"
                "<components>0</components><components>0</components><components>0</components>"
                "<alpha>1</alpha></ofd:Background></ofd:Swatch>");
}

TEST(ColorBindingTest, ReadsBackEverySpaceWithValuesAsStored) {
  const Color colors[] = {
      of(ColorSpaceKind::CMYK, 0, 1, 0, 0.2, 1),
      of(ColorSpaceKind::Gray, 0.5, 0, 0, 0, 0.25),
      of(ColorSpaceKind::HSL, 0.1 + 0.2, 1, 0.5, 0, 1),
      of(ColorSpaceKind::HSV, -0.1, 1, 1, 0, 1),
      of(ColorSpaceKind::Lab, 50, -20, 30, 0, 1),
      of(ColorSpaceKind::Named, 2, -1, 1e21, 0, 5),  // nothing is limited
  };
  for (const auto& color : colors) {
    Swatch swatch;
    swatch.background = color;
    auto back = from_xml<Swatch>(written(swatch));
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(back->background, color) << color.to_text();
  }
}

TEST(ColorBindingTest, ReadsChildrenInAnyOrderAndIgnoresTheRest) {
  auto swatch = from_xml<Swatch>(
      "<Swatch><Background Kind=\"x\">noise<alpha> 0.5 </alpha><Unknown/>"
      "<components>0</components><components>1</components><components>0</components>"
      "<components>0.2</components><space>\n CMYK\t</space></Background></Swatch>");
  ASSERT_TRUE(swatch) << swatch.error().display();
  EXPECT_EQ(swatch->background, of(ColorSpaceKind::CMYK, 0, 1, 0, 0.2, 0.5));
}

TEST(ColorBindingTest, FailsWithTheBindingMessages) {
  constexpr std::string_view kFour =
      "<components>0</components><components>0</components><components>0</components>"
      "<components>0</components>";
  struct Case {
    std::string text;
    std::string_view message;
  };
  const Case cases[] = {
      {"<S><FillColor/></S>", "missing field `@Value`"},
      {R"(<S><FillColor value="1"/></S>)", "missing field `@Value`"},
      {R"(<S><FillColor Value="1" x:Value="2"/></S>)", "duplicate field `@Value`"},
      {R"(<S><FillColor Value="1" Value="2"/></S>)", "duplicate attribute `Value`"},
      {R"(<S><FillColor Value="1"/><FillColor Value="2"/></S>)", "duplicate field `FillColor`"},
      {"<S><Background><components>1</components><components>0</components>"
       "<components>0</components><space>RGB</space><alpha>1</alpha></Background></S>",
       "invalid length 3, expected an array of length 4"},
      {"<S><Background><space>RGB</space>" + std::string(kFour) +
           "<components>0</components><alpha>1</alpha></Background></S>",
       "duplicate field `components`"},
      {"<S><Background><components>1</components><space>RGB</space>"
       "<components>0</components></Background></S>",
       "invalid length 1, expected an array of length 4"},
      {"<S><Background><space>rgb</space>" + std::string(kFour) + "<alpha>1</alpha></Background></S>",
       "unknown variant `rgb`, expected one of `RGB`, `CMYK`, `Gray`, `HSL`, `HSV`, `Lab`, `Named`"},
      {"<S><Background><space/>" + std::string(kFour) + "<alpha>1</alpha></Background></S>",
       "unknown variant ``, expected one of `RGB`, `CMYK`, `Gray`, `HSL`, `HSV`, `Lab`, `Named`"},
      {"<S><Background><space>RGB</space><space>RGB</space></Background></S>",
       "duplicate field `space`"},
      {"<S><Background><alpha>1</alpha>" + std::string(kFour) + "<alpha>1</alpha></Background></S>",
       "duplicate field `alpha`"},
      {"<S><Background><alpha>x</alpha></Background></S>", "invalid float literal"},
      {"<S><Background><space>RGB</space>" + std::string(kFour) + "<alpha/></Background></S>",
       "cannot parse float from empty string"},
      {"<S><Background><space>RGB</space><components>1,5</components></Background></S>",
       "invalid float literal"},
      {"<S><Background><space>RGB</space><alpha><b/></alpha></Background></S>",
       "unexpected start tag `<b>` where text is expected"},
      // Missing fields are named in table order.
      {"<S><Background/></S>", "missing field `space`"},
      {"<S><Background><alpha>1</alpha><space>RGB</space></Background></S>",
       "missing field `components`"},
      {"<S><Background><space>RGB</space>" + std::string(kFour) + "</Background></S>",
       "missing field `alpha`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), std::string(kReadFailure) + std::string(c.message)) << c.text;
  }
}

}  // namespace
}  // namespace tessaly::xml
