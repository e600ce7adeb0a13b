// Tests of the resource file binding.
#include "tessaly/xml/res_binding.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/testdata/read_back.h"

namespace tessaly::xml {
namespace {

constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";

Result<Res> read(std::string_view text) { return from_xml<Res>(text); }

std::string error_of(std::string_view text) {
  auto res = read(text);
  return res ? std::string("(read)") : res.error().display();
}

// As a converter writes it: the fonts split over two containers, fonts
// without a family name, a container this binding does not know.
constexpr std::string_view kPublicRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:Fonts>
    <ofd:Font ID="84" FontName="SimSun" FamilyName="宋体"><ofd:FontFile>font_84_84.cff</ofd:FontFile></ofd:Font>
  </ofd:Fonts>
  <ofd:ColorSpaces><ofd:ColorSpace ID="5" Type="RGB" BitsPerComponent="8"/></ofd:ColorSpaces>
  <ofd:Fonts>
    <ofd:Font ID="133" FontName="KaiTi" Bold="true"/>
  </ofd:Fonts>
  <ofd:MultiMedias>
    <ofd:MultiMedia ID="78" Type="Image" Format="GBIG2"><ofd:MediaFile>image_78.jb2</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="79" Type="Video"><ofd:MediaFile>clip.mp4</ofd:MediaFile></ofd:MultiMedia>
  </ofd:MultiMedias>
  <ofd:Shadings><ofd:AxialShd/></ofd:Shadings>
</ofd:Res>)";

TEST(ResBindingTest, ReadsAProducersResourceFileAndWritesItBack) {
  auto res = read(kPublicRes);
  ASSERT_TRUE(res) << res.error().display();

  Res expected;
  expected.base_loc = "Res";
  expected.color_spaces = ColorSpaces{{{"RGB", "5", 8u, {}}}, {}};
  RFont song{"宋体", "SimSun", "84", "font_84_84.cff", {}, {}, {}, {}};
  RFont kai{std::nullopt, "KaiTi", "133", std::nullopt, {}, {}, {}, {}};
  kai.bold = KeptText{"true", 0};
  expected.fonts = Fonts{{song, kai}, {}};
  expected.multi_medias = MultiMedias{{{"78", "Image", "GBIG2", "image_78.jb2", {}, {}, {}},
                                       {"79", "Video", std::nullopt, "clip.mp4", {}, {}, {}}},
                                      {}};
  expected.extras.elements() = {"<Shadings><AxialShd/></Shadings>"};
  EXPECT_EQ(*res, expected);

  auto xml = to_xml(*res);
  ASSERT_TRUE(xml);
  EXPECT_EQ(
      *xml,
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)"
      R"(<ofd:ColorSpaces><ofd:ColorSpace Type="RGB" ID="5" BitsPerComponent="8"/></ofd:ColorSpaces>)"
      R"(<ofd:Fonts><ofd:Font FamilyName="宋体" FontName="SimSun" ID="84">)"
      R"(<ofd:FontFile>font_84_84.cff</ofd:FontFile></ofd:Font>)"
      R"(<ofd:Font FontName="KaiTi" ID="133" Bold="true"/></ofd:Fonts>)"
      R"(<ofd:MultiMedias><ofd:MultiMedia ID="78" Type="Image" Format="GBIG2">)"
      R"(<ofd:MediaFile>image_78.jb2</ofd:MediaFile></ofd:MultiMedia>)"
      R"(<ofd:MultiMedia ID="79" Type="Video"><ofd:MediaFile>clip.mp4</ofd:MediaFile>)"
      R"(</ofd:MultiMedia></ofd:MultiMedias>)"
      R"(<ofd:Shadings><ofd:AxialShd/></ofd:Shadings></ofd:Res>)");
  EXPECT_EQ(read(*xml).value(), expected);
}

// A font's Bold and Italic once stood among its extras: they still do,
// each where it was read, with the text it was read with.
TEST(ResBindingTest, AFontsFaceIsWrittenWhereAndAsItWasRead) {
  struct Case {
    std::string_view font;
    std::optional<KeptText> bold;
    std::optional<KeptText> italic;
    std::string_view written;
  };
  const Case cases[] = {
      {R"(<Font Italic="1" ID="3" FontName="A" Serif="true" Bold="true"/>)", KeptText{"true", 2},
       KeptText{"1", 0}, R"(<ofd:Font FontName="A" ID="3" Italic="1" Serif="true" Bold="true"/>)"},
      {R"(<Font ID="4" Charset="x" Bold="1" FontName="A" FamilyName="B" Italic="true" )"
       R"(FixedWidth="false"/>)",
       KeptText{"1", 1}, KeptText{"true", 2},
       R"(<ofd:Font FamilyName="B" FontName="A" ID="4" Charset="x" Bold="1" Italic="true" )"
       R"(FixedWidth="false"/>)"},
      {R"(<Font Bold="false" FontName="C" ID="5"><FontFile>c.ttf</FontFile></Font>)",
       KeptText{"false", 0}, std::nullopt,
       R"(<ofd:Font FontName="C" ID="5" Bold="false"><ofd:FontFile>c.ttf</ofd:FontFile></ofd:Font>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    auto res = read("<Res><Fonts>" + std::string(c.font) + "</Fonts></Res>");
    ASSERT_TRUE(res) << res.error().display();
    const RFont& font = res->fonts->font.at(0);
    EXPECT_EQ(font.bold.to_optional(), c.bold);
    EXPECT_EQ(font.italic.to_optional(), c.italic);
    const std::string xml = to_xml(*res).value();
    EXPECT_NE(xml.find("<ofd:Fonts>" + std::string(c.written) + "</ofd:Fonts>"), std::string::npos)
        << xml;
    EXPECT_EQ(read(xml).value(), *res);
  }
}

TEST(ResBindingTest, ReadsTheContainersTheRendererNeeds) {
  // As an invoice's document resources hold them: a drawing parameter the
  // template's layer names, a composite graphic unit a page draws.
  auto res = read(
      R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:DrawParams>)"
      R"(<ofd:DrawParam ID="4" LineWidth="0.25"><ofd:FillColor Value="156 82 35" ColorSpace="5"/>)"
      R"(<ofd:StrokeColor Value="156 82 35" ColorSpace="5"/></ofd:DrawParam></ofd:DrawParams>)"
      R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="12" Width="595" Height="842">)"
      R"(<ofd:Content ID="13"><ofd:PathObject ID="14" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 10 10)"
      R"(</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit>)"
      R"(</ofd:CompositeGraphicUnits><ofd:DrawParams><ofd:DrawParam ID="5" Relative="4"/></ofd:DrawParams></ofd:Res>)");
  ASSERT_TRUE(res) << res.error().display();
  ASSERT_TRUE(res->draw_params);
  ASSERT_EQ(res->draw_params->draw_param.size(), 2u);
  const DrawParam& param = res->draw_params->draw_param[0];
  EXPECT_EQ(param.id, "4");
  EXPECT_EQ(param.line_width, 0.25);
  ASSERT_TRUE(param.stroke_color);
  EXPECT_EQ(param.stroke_color->value, "156 82 35");
  EXPECT_EQ(res->draw_params->draw_param[1].relative, "4");
  ASSERT_TRUE(res->composite_graphic_units);
  ASSERT_EQ(res->composite_graphic_units->composite_graphic_unit.size(), 1u);
  const CompositeGraphicUnit& unit = res->composite_graphic_units->composite_graphic_unit[0];
  EXPECT_EQ(unit.id, "12");
  EXPECT_EQ(unit.width, 595);
  ASSERT_EQ(unit.content.objects.size(), 1u);
  EXPECT_EQ(unit.content.objects[0].id(), "14");
  EXPECT_FALSE(res->fonts || res->multi_medias || res->color_spaces);

  auto xml = to_xml(*res);
  ASSERT_TRUE(xml);
  // Merged into one container each, in the standard's order.
  const auto params = xml->find(R"(<ofd:DrawParams><ofd:DrawParam ID="4" )");
  const auto second = xml->find(R"(<ofd:DrawParam ID="5" Relative="4"/></ofd:DrawParams>)");
  const auto units = xml->find(R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="12" )");
  EXPECT_NE(params, std::string::npos) << *xml;
  EXPECT_NE(second, std::string::npos) << *xml;
  EXPECT_NE(units, std::string::npos) << *xml;
  EXPECT_LT(params, units);
  EXPECT_LT(second, units);
  EXPECT_EQ(read(*xml).value(), *res);
}

TEST(ResBindingTest, AbsentAndEmptyContainersSurviveWriting) {
  auto empty = read("<Res/>");
  ASSERT_TRUE(empty) << empty.error().display();
  EXPECT_EQ(*empty, Res{});
  EXPECT_EQ(
      to_xml(*empty).value(),
      R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016"/>)");

  auto present = read(R"(<Res BaseLoc=""><Fonts/><MultiMedias></MultiMedias><Font/></Res>)");
  ASSERT_TRUE(present) << present.error().display();
  EXPECT_EQ(present->base_loc, "");
  EXPECT_EQ(present->fonts, Fonts{});
  EXPECT_EQ(present->multi_medias, MultiMedias{});
  EXPECT_FALSE(present->color_spaces);
  EXPECT_EQ(read(to_xml(*present).value()).value(), *present);

  // A font entry with an empty path keeps it: package access loads it.
  auto font = read(R"(<Res><Fonts><Font FontName="F" ID="1"><FontFile/></Font></Fonts></Res>)");
  ASSERT_TRUE(font) << font.error().display();
  EXPECT_EQ(font->fonts->font[0].font_file, "");
  EXPECT_EQ(read(to_xml(*font).value()).value(), *font);
}

TEST(ResBindingTest, AnAbsentResourceFileIsTheDeclarationAlone) {
  EXPECT_EQ(to_xml(std::optional<Res>()).value(), R"(<?xml version="1.0" encoding="UTF-8"?>)");
  Res res;
  res.base_loc = "R";
  EXPECT_EQ(to_xml(std::optional<Res>(res)).value(), to_xml(res).value());
}

TEST(ResBindingTest, LoadedBytesAreSharedAndComparedByContent) {
  auto bytes =
      std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  RFont font{std::nullopt, "F", "1", "f.ttf", bytes, {}, {}, {}};
  RFont copy = font;
  EXPECT_EQ(copy.data.get(), bytes.get());  // the copy shares, never copies

  RFont other = font;
  other.data = std::make_shared<const std::vector<std::uint8_t>>(*bytes);
  EXPECT_EQ(other, font);
  other.data = std::make_shared<const std::vector<std::uint8_t>>();
  EXPECT_NE(other, font);  // present and empty is not the same bytes
  other.data = nullptr;
  EXPECT_NE(other, font);  // nor is absent

  // The bytes never reach the XML.
  Res res;
  res.fonts = Fonts{{font}, {}};
  auto back = read(to_xml(res).value());
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->fonts->font[0].data);
}

// An entry that does not read costs only itself: it is set aside with the
// reader's message and kept in its container's extras, so that the file
// writes back whole. What breaks the file itself still fails it.
TEST(ResBindingTest, AnEntryThatDoesNotReadCostsOnlyItself) {
  struct Case {
    std::string_view container;  // holding one bad entry, then a good one
    std::string_view element;
    std::string_view id;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<Fonts><Font/><Font FontName="G" ID="2"/></Fonts>)", "Font", "",
       "missing field `@FontName`"},
      {R"(<Fonts><Font FontName="F"/><Font FontName="G" ID="2"/></Fonts>)", "Font", "",
       "missing field `@ID`"},
      // Kept after an element the reader does not know, so it is written
      // back after it: the written file must still read.
      {R"(<Fonts><Other/><Font FontName="G" ID="2"/><Font FontName="F"/></Fonts>)", "Font", "",
       "missing field `@ID`"},
      {R"(<ColorSpaces><ColorSpace ID="1"/><ColorSpace ID="2" Type="RGB"/></ColorSpaces>)",
       "ColorSpace", "1", "missing field `@Type`"},
      {R"(<ColorSpaces><ColorSpace Type="RGB" ID="1" BitsPerComponent="-8"/>)"
       R"(<ColorSpace ID="2" Type="RGB"/></ColorSpaces>)",
       "ColorSpace", "1", "invalid digit found in string"},
      {R"(<ColorSpaces><ColorSpace Type="RGB" ID="1" BitsPerComponent=""/>)"
       R"(<ColorSpace ID="2" Type="RGB"/></ColorSpaces>)",
       "ColorSpace", "1", "cannot parse integer from empty string"},
      {R"(<MultiMedias><MultiMedia ID="1" Type="Image"><MediaFile>a</MediaFile>)"
       R"(<MediaFile>b</MediaFile></MultiMedia><MultiMedia ID="2" Type="Image"/></MultiMedias>)",
       "MultiMedia", "1", "duplicate field `MediaFile`"},
      {R"(<DrawParams><DrawParam ID="1" LineWidth="x"/><DrawParam ID="2"/></DrawParams>)",
       "DrawParam", "1", "invalid float literal"},
      {R"(<CompositeGraphicUnits><CompositeGraphicUnit ID="1" Width="1" Height="1"/>)"
       R"(<CompositeGraphicUnit ID="2" Width="1" Height="1"><Content/></CompositeGraphicUnit>)"
       R"(</CompositeGraphicUnits>)",
       "CompositeGraphicUnit", "1", "missing field `Content`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.container);
    const std::string text = "<Res>" + std::string(c.container) + "</Res>";
    std::vector<UnreadElement> unread;
    auto res = from_xml<Res>(text, unread);
    ASSERT_TRUE(res) << res.error().display();
    EXPECT_EQ(unread, (std::vector<UnreadElement>{
                          {std::string(c.element), std::string(c.id), std::string(c.message)}}));
    // The good entry is read, the bad one kept for writing back.
    const bool one_good = (res->fonts && res->fonts->font.size() == 1) ||
                          (res->color_spaces && res->color_spaces->color_space.size() == 1) ||
                          (res->multi_medias && res->multi_medias->multi_media.size() == 1) ||
                          (res->draw_params && res->draw_params->draw_param.size() == 1) ||
                          (res->composite_graphic_units &&
                           res->composite_graphic_units->composite_graphic_unit.size() == 1);
    EXPECT_TRUE(one_good);
    testing::expect_reads_back(*res, unread);
  }
}

// A multimedia entry may name no file (it is then drawn as nothing).
TEST(ResBindingTest, AMultimediaEntryMayLackItsFile) {
  auto res = read(R"(<Res><MultiMedias><MultiMedia ID="1" Type="Image"/></MultiMedias></Res>)");
  ASSERT_TRUE(res) << res.error().display();
  EXPECT_FALSE(res->multi_medias->multi_media[0].media_file);
  EXPECT_EQ(to_xml(*res).value().find("MediaFile"), std::string::npos);
}

TEST(ResBindingTest, FailsWithTheReadersMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<Res><Fonts><Font FontName="F" ID="1"/><X/><Font FontName="G" ID="2"/></Fonts></Res>)",
       "duplicate field `Font`"},
      {R"(<Res BaseLoc="a" BaseLoc="b"/>)", "duplicate attribute `BaseLoc`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), std::string(kPrefix) + std::string(c.message)) << c.text;
  }
}

}  // namespace
}  // namespace tessaly::xml
