// The content-object bindings, read and written inside a small page-like
// root (testdata/object_root.h): each object kind in a real-shaped element,
// the failures that matter, and one fixture per GB/T 33190 form that real
// producers write.
#include "tessaly/xml/object_binding.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/internal/document_impl.h"
#include "tessaly/xml/testdata/object_root.h"

namespace tessaly::xml::testing {
namespace {

constexpr std::string_view kReadFailure = "Conversion:from_str XML解析错误: ";
constexpr std::string_view kLayerOpen = R"(<ofd:Layer ID="L">)";

Result<TestPage> read_layer(std::string_view children) {
  return from_xml<TestPage>(R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content>)"
                            R"(<ofd:Layer ID="L">)" +
                            std::string(children) + "</ofd:Layer></ofd:Content></ofd:Page>");
}

std::vector<ContentObject> objects_of(std::string_view children) {
  auto page = read_layer(children);
  EXPECT_TRUE(page) << page.error().display();
  if (!page || !page->content || page->content->layers.empty()) return {};
  return page->content->layers[0].objects;
}

std::string error_of(std::string_view children) {
  auto page = read_layer(children);
  if (page) return "(read)";
  return page.error().display();
}

// The written children of the one layer holding `objects`.
std::string write_objects(const std::vector<ContentObject>& objects) {
  TestPage page;
  page.content.emplace();
  page.content->layers.push_back(TestLayer{"L", objects, {}});
  auto xml = to_xml(page);
  EXPECT_TRUE(xml);
  if (!xml) return {};
  const auto open = xml->find(kLayerOpen);
  const auto close = xml->rfind("</ofd:Layer>");
  if (open == std::string::npos || close == std::string::npos) return "(self-closing layer)";
  return xml->substr(open + kLayerOpen.size(), close - open - kLayerOpen.size());
}

// Writes `objects` and reads them back; they must come back equal.
void expect_round_trip(const std::vector<ContentObject>& objects, std::string_view what) {
  const std::string written = write_objects(objects);
  EXPECT_EQ(objects_of(written), objects) << what << "\n" << written;
}

template <class T>
const T& only(const std::vector<ContentObject>& objects) {
  static const T kEmpty{};
  EXPECT_EQ(objects.size(), 1u);
  if (objects.size() != 1 || !std::holds_alternative<T>(objects[0].value)) {
    ADD_FAILURE() << "not the one object expected";
    return kEmpty;
  }
  return std::get<T>(objects[0].value);
}

// Text objects

TEST(TextObjectBindingTest, ReadsARealTextObjectAndWritesItBack) {
  const auto objects = objects_of(
      R"(<ofd:TextObject ID="6" CTM="9 0 0 9 0 0" Boundary="32.95 713.87 9.98 7.98" Font="5" Size="1" )"
      R"(LineWidth="0.35"><ofd:FillColor Value="35 31 32"/><ofd:Clips TransFlag="false"><ofd:Clip>)"
      R"(<ofd:Area><ofd:Path Boundary="-32.95 -713.87 578.27 748.35" Stroke="false" Fill="true">)"
      R"(<ofd:AbbreviatedData>M 0 748.35 L 0 0 L 578.27 0 C </ofd:AbbreviatedData></ofd:Path>)"
      R"(</ofd:Area></ofd:Clip></ofd:Clips><ofd:CGTransform CodePosition="0" CodeCount="2" )"
      R"(GlyphCount="2"><ofd:Glyphs>19 20</ofd:Glyphs></ofd:CGTransform>)"
      R"(<ofd:TextCode X="0" Y="0.776" DeltaX="g 1 0.495">30</ofd:TextCode></ofd:TextObject>)");
  const auto& text = only<TextObject>(objects);
  EXPECT_EQ(text.id, "6");
  EXPECT_EQ(text.boundary, "32.95 713.87 9.98 7.98");
  EXPECT_EQ(text.font.font_id, "5");
  EXPECT_EQ(text.font.size, "1");
  EXPECT_FALSE(text.font.style);  // nothing of the default font is filled in
  ASSERT_TRUE(text.ctm);
  EXPECT_EQ(text.ctm->a, 9);
  ASSERT_EQ(text.text_codes.size(), 1u);
  EXPECT_EQ(text.text_codes[0].text, "30");
  EXPECT_EQ(text.text_codes[0].delta_x, DeltaArray{{0.495}});
  ASSERT_EQ(text.cg_transforms.size(), 1u);
  EXPECT_EQ(text.cg_transforms[0].glyph_count, 2u);
  EXPECT_EQ(text.cg_transforms[0].glyphs, "19 20");
  ASSERT_TRUE(text.clips);
  ASSERT_EQ(text.clips->clips.size(), 1u);
  ASSERT_EQ(text.clips->clips[0].areas.size(), 1u);
  const auto& area = text.clips->clips[0].areas[0];
  ASSERT_TRUE(area.path);
  EXPECT_EQ(area.path->abbreviated_data, "M 0 748.35 L 0 0 L 578.27 0 C");
  EXPECT_FALSE(text.alpha);
  EXPECT_FALSE(text.fill);
  // LineWidth is the look's, as read, and stood first of what the table
  // writes among the extras.
  ASSERT_TRUE(text.look);
  EXPECT_EQ(text.look->line_width, (KeptText{"0.35", 0}));
  EXPECT_FALSE(text.look->hscale);
  EXPECT_TRUE(text.extras.empty());

  EXPECT_EQ(write_objects(objects),
            R"(<ofd:TextObject ID="6" Boundary="32.95 713.87 9.98 7.98" Font="5" Size="1" )"
            R"(CTM="9 0 0 9 0 0" LineWidth="0.35"><ofd:TextCode X="0" Y="0.776" DeltaX="0.495">30)"
            R"(</ofd:TextCode><ofd:FillColor Value="35 31 32"/><ofd:CGTransform CodePosition="0" )"
            R"(GlyphCount="2" CodeCount="2"><ofd:Glyphs>19 20</ofd:Glyphs></ofd:CGTransform>)"
            R"(<ofd:Clips TransFlag="false"><ofd:Clip><ofd:Area><ofd:Path )"
            R"(Boundary="-32.95 -713.87 578.27 748.35" Stroke="false" Fill="true">)"
            R"(<ofd:AbbreviatedData>M 0 748.35 L 0 0 L 578.27 0 C</ofd:AbbreviatedData>)"
            R"(</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips></ofd:TextObject>)");
  expect_round_trip(objects, "text object");
}

TEST(TextObjectBindingTest, WritesEveryBoundFieldInTableOrder) {
  TextObject text = TextObject::make();
  text.id = "t1";
  text.boundary = "0 0 50 5";
  text.font.font_id = "F<1>";
  text.font.size = "3.5";
  text.ctm = Matrix::make(1, 0, 0, 1, 0.5, 0);
  text.stroke_color = ColorValue{"0 0 255"};
  text.draw_param = "4";
  TextCode run;
  run.text = " a & b ";
  run.x = 12.5;
  run.y = 4;
  run.delta_y = DeltaArray{};
  text.text_codes = {run};
  std::vector<ContentObject> objects{{text}};
  EXPECT_EQ(write_objects(objects),
            R"(<ofd:TextObject ID="t1" Boundary="0 0 50 5" HScale="1.0" Font="F&lt;1&gt;" )"
            R"(Size="3.5" CTM="1 0 0 1 0.5 0" Alpha="255" Fill="true" DrawParam="4">)"
            R"(<ofd:TextCode X="12.5" Y="4" DeltaY=""> a &amp; b </ofd:TextCode>)"
            R"x(<ofd:FillColor Value="RGB(0, 0, 0)"/><ofd:StrokeColor Value="0 0 255"/>)x"
            "</ofd:TextObject>");
  // What has no place in a file is gone after reading: the font keeps only
  // its identifier and size, and the in-memory fields are absent.
  auto back = only<TextObject>(objects_of(write_objects(objects)));
  EXPECT_EQ(back.font.font_id, "F<1>");
  EXPECT_FALSE(back.font.style);
  EXPECT_FALSE(back.layout);
  EXPECT_EQ(back.text_codes, text.text_codes);
  EXPECT_EQ(back.alpha, 255);
}

// A look attribute keeps its place among the extras as they change: one
// whose place has gone is written after what is left, one set in memory
// after all of them.
TEST(TextObjectBindingTest, LookAttributesFollowTheExtrasTheyStoodAmong) {
  auto objects = objects_of(
      R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1" A="1" Italic="true" B="2"/>)");
  auto& text = std::get<TextObject>(objects.at(0).value);
  text.extras.attributes().erase(text.extras.attributes().begin());
  text.look->stroke = KeptText{"true"};
  EXPECT_EQ(write_objects(objects),
            R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1" B="2" Italic="true" )"
            R"(Stroke="true"/>)");
  text.look.reset();
  EXPECT_EQ(write_objects(objects),
            R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1" B="2"/>)");
}

TEST(TextObjectBindingTest, FailsWithTheBindingMessages) {
  struct Case {
    std::string_view children;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<TextObject ID="1" Font="1" Size="1"/>)", "missing field `@Boundary`"},
      {R"(<TextObject ID="1" Boundary="0 0 1 1" Size="1"/>)", "missing field `@Font`"},
      {R"(<TextObject ID="1" Boundary="0 0 1 1" Font="1"><Size>1</Size></TextObject>)",
       "missing field `@Size`"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><TextCode>a</TextCode>)"
       R"(<FillColor Value="0"/><TextCode>b</TextCode></TextObject>)",
       "duplicate field `TextCode`"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><FillColor Value="0"/>)"
       R"(<FillColor Value="1"/></TextObject>)",
       "duplicate field `FillColor`"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1" CTM=""/>)", "矩阵需要6个数值"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1" CTM="1 0 0 1 0 x"/>)",
       "解析矩阵元素失败: invalid float literal"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1" Alpha="half"/>)",
       "invalid float literal"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1" Fill=""/>)",
       "Invalid boolean value ''"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><TextCode X="">a</TextCode></TextObject>)",
       "cannot parse float from empty string"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><TextCode>a<b/></TextCode></TextObject>)",
       "duplicate field `$value`"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><TextCode><b/></TextCode></TextObject>)",
       "unexpected start tag `<b>` where text is expected"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><CGTransform GlyphCount="1">)"
       R"(<Glyphs>1</Glyphs></CGTransform></TextObject>)",
       "missing field `@CodePosition`"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><CGTransform CodePosition="0"/>)"
       "</TextObject>",
       "missing field `Glyphs`"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><CGTransform CodePosition="-1">)"
       R"(<Glyphs/></CGTransform></TextObject>)",
       "invalid digit found in string"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><CGTransform CodePosition="0" )"
       R"(GlyphCount="4294967296"><Glyphs/></CGTransform></TextObject>)",
       "number too large to fit in target type"},
      {R"(<TextObject ID="1" Boundary="b" Font="1" Size="1"><CGTransform CodePosition="0">)"
       R"(<Glyphs/><Glyphs/></CGTransform></TextObject>)",
       "duplicate field `Glyphs`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.children), std::string(kReadFailure) + std::string(c.message))
        << c.children;
  }
}

// Path and image objects

TEST(PathObjectBindingTest, ReadsARealPathObjectAndWritesItBack) {
  const auto objects = objects_of(
      R"(<ofd:PathObject ID="10" CTM="0.3528 0 0 0.3528 52.2 100.9" Boundary="157 137.6 102.1 101" )"
      R"(Alpha="153" Stroke="true" Fill="true" Rule="Even-Odd" LineWidth="0.5" Cap="Round" )"
      R"(Join="Bevel" MiterLimit="3.5" DashOffset="1" DashPattern="8.98  8.98" DrawParam="4" )"
      R"(Visible="true"><ofd:FillColor Value="255 255 255" ColorSpace="5" Alpha="128"/>)"
      R"(<ofd:StrokeColor Value="0 0 0"/><ofd:Clips><ofd:Clip><ofd:Area DrawParam="4" )"
      R"(CTM="0.3528 0 0 0.3528 0 -0.0003"><ofd:Path Boundary="0 0 289.5 286.4" Rule="NonZero">)"
      R"(<ofd:AbbreviatedData>M 0 0 L 0 286 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>)"
      R"(</ofd:Clip></ofd:Clips><ofd:AbbreviatedData> M -0.0001 -286.1478 L 11.97 -242.35 )"
      R"(</ofd:AbbreviatedData></ofd:PathObject>)");
  const auto& path = only<PathObject>(objects);
  EXPECT_EQ(path.id, "10");
  EXPECT_EQ(path.abbreviated_data, "M -0.0001 -286.1478 L 11.97 -242.35");
  EXPECT_EQ(path.fill, true);
  EXPECT_EQ(path.stroke, true);
  EXPECT_EQ(path.fill_rule, FillRule::EvenOdd);
  ASSERT_TRUE(path.ctm);
  EXPECT_EQ(path.ctm->to_ctm_string(), "0.3528 0 0 0.3528 52.2 100.9");
  EXPECT_EQ(path.alpha, 153);
  EXPECT_EQ(path.line_width, 0.5);
  EXPECT_EQ(path.line_cap, LineCap::Round);
  EXPECT_EQ(path.line_join, LineJoin::Bevel);
  EXPECT_EQ(path.miter_limit, 3.5);
  EXPECT_EQ(path.dash_offset, 1);
  EXPECT_EQ(path.dash_pattern, (std::vector<double>{8.98, 8.98}));
  EXPECT_EQ(path.draw_param, "4");
  ASSERT_TRUE(path.fill_color);
  EXPECT_EQ(path.fill_color->value, "255 255 255");
  EXPECT_EQ(path.fill_color->alpha, 128);
  ASSERT_TRUE(path.clips);
  const auto& area = path.clips->clips.at(0).areas.at(0);
  EXPECT_EQ(area.draw_param, "4");
  ASSERT_TRUE(area.ctm);
  ASSERT_TRUE(area.path);
  EXPECT_EQ(area.path->rule, FillRule::NonZero);
  EXPECT_FALSE(path.clip);

  EXPECT_EQ(write_objects(objects),
            R"(<ofd:PathObject ID="10" Boundary="157 137.6 102.1 101" Fill="true" Stroke="true" )"
            R"(LineWidth="0.5" CTM="0.3528 0 0 0.3528 52.2 100.9" Rule="Even-Odd" Alpha="153" )"
            R"(DrawParam="4" Cap="Round" Join="Bevel" MiterLimit="3.5" DashOffset="1" )"
            R"(DashPattern="8.98 8.98" Visible="true">)"
            R"(<ofd:AbbreviatedData>M -0.0001 -286.1478 L 11.97 -242.35</ofd:AbbreviatedData>)"
            R"(<ofd:FillColor Value="255 255 255" Alpha="128" ColorSpace="5"/>)"
            R"(<ofd:StrokeColor Value="0 0 0"/><ofd:Clips><ofd:Clip><ofd:Area DrawParam="4" )"
            R"(CTM="0.3528 0 0 0.3528 0 -0.0003"><ofd:Path Boundary="0 0 289.5 286.4" Rule="NonZero">)"
            R"(<ofd:AbbreviatedData>M 0 0 L 0 286 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>)"
            R"(</ofd:Clip></ofd:Clips></ofd:PathObject>)");
  expect_round_trip(objects, "path object");
}

TEST(PathObjectBindingTest, WritesOnlyWhatIsSet) {
  PathObject path;
  path.id = "p1";
  path.boundary = "10 20 30 40";
  path.fill = true;
  path.line_width = 0.5;
  path.abbreviated_data = "M 0 0 L 30 40";
  path.fill_color = ColorValue{"255 0 0"};
  EXPECT_EQ(write_objects({{path}}),
            R"(<ofd:PathObject ID="p1" Boundary="10 20 30 40" Fill="true" LineWidth="0.5">)"
            R"(<ofd:AbbreviatedData>M 0 0 L 30 40</ofd:AbbreviatedData>)"
            R"(<ofd:FillColor Value="255 0 0"/></ofd:PathObject>)");
  path.fill = false;
  path.line_width = 1.0;
  path.fill_color.reset();
  path.abbreviated_data.clear();
  EXPECT_EQ(write_objects({{path}}),
            R"(<ofd:PathObject ID="p1" Boundary="10 20 30 40" Fill="false" LineWidth="1">)"
            R"(<ofd:AbbreviatedData/></ofd:PathObject>)");
  expect_round_trip({{path}}, "empty path data");

  const PathObject bare = only<PathObject>(objects_of(
      R"(<PathObject Boundary="b" ID="p"><AbbreviatedData>M 0 0</AbbreviatedData></PathObject>)"));
  EXPECT_FALSE(bare.fill);
  EXPECT_FALSE(bare.line_width);
  EXPECT_FALSE(bare.miter_limit);  // nothing of a new path object is filled in
  EXPECT_FALSE(bare.fill_color);
}

TEST(ImageObjectBindingTest, ReadsARealImageObjectAndWritesItBack) {
  const auto objects = objects_of(
      R"(<ofd:ImageObject ID="7" CTM="419.9983 0 0 295.2386 0 0" Boundary="0 0.35 420 295.24" )"
      R"(ResourceID="9" Alpha="80"><ofd:Border LineWidth="0"/><ofd:Clips TransFlag="false">)"
      R"(<ofd:Clip><ofd:Area CTM="0.3528 0 0 0.3528 0 0"><ofd:Path Boundary="0 0 1190.5 835.2" )"
      R"(Stroke="false" Fill="true"><ofd:AbbreviatedData>M 0 835.221 L 0 0 C</ofd:AbbreviatedData>)"
      R"(</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips></ofd:ImageObject>)");
  const auto& image = only<ImageObject>(objects);
  EXPECT_EQ(image.resource_id, "9");
  EXPECT_EQ(image.ctm->to_ctm_string(), "419.9983 0 0 295.2386 0 0");
  EXPECT_EQ(image.alpha, 80);
  EXPECT_EQ(image.image_data, ImageData::make_default());
  EXPECT_FALSE(image.opacity);
  EXPECT_FALSE(image.clip);
  EXPECT_EQ(image.extras.elements(), std::vector<std::string>{R"(<Border LineWidth="0"/>)"});
  EXPECT_EQ(write_objects(objects),
            R"(<ofd:ImageObject ID="7" Boundary="0 0.35 420 295.24" ResourceID="9" )"
            R"(CTM="419.9983 0 0 295.2386 0 0" Alpha="80"><ofd:Clips TransFlag="false"><ofd:Clip>)"
            R"(<ofd:Area CTM="0.3528 0 0 0.3528 0 0"><ofd:Path Boundary="0 0 1190.5 835.2" )"
            R"(Stroke="false" Fill="true"><ofd:AbbreviatedData>M 0 835.221 L 0 0 C)"
            R"(</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>)"
            R"(<ofd:Border LineWidth="0"/></ofd:ImageObject>)");
  expect_round_trip(objects, "image object");

  ImageObject plain;
  plain.id = "i1";
  plain.boundary = "0 0 50 50";
  plain.resource_id = "7";
  plain.ctm = Matrix::from_str(" 50 0 0 50 0 0").value();
  EXPECT_EQ(write_objects({{plain}}),
            R"(<ofd:ImageObject ID="i1" Boundary="0 0 50 50" ResourceID="7" CTM=" 50 0 0 50 0 0"/>)");
}

TEST(PathAndImageBindingTest, FailWithTheBindingMessages) {
  struct Case {
    std::string_view children;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<PathObject><AbbreviatedData/></PathObject>)", "missing field `@Boundary`"},
      {R"(<PathObject ID="p" Boundary="b"/>)", "missing field `AbbreviatedData`"},
      {R"(<PathObject ID="p" Boundary="b" Fill=""><AbbreviatedData/></PathObject>)",
       "Invalid boolean value ''"},
      {R"(<PathObject ID="p" Boundary="b" Rule="evenodd"><AbbreviatedData/></PathObject>)",
       "unknown variant `evenodd`, expected `NonZero` or `Even-Odd`"},
      {R"(<PathObject ID="p" Boundary="b" Cap="round"><AbbreviatedData/></PathObject>)",
       "unknown variant `round`, expected one of `Butt`, `Round`, `Square`"},
      {R"(<PathObject ID="p" Boundary="b" DashPattern="3 x"><AbbreviatedData/></PathObject>)",
       "invalid float literal"},
      {R"(<PathObject ID="p" Boundary="b" CTM="1 0 0 1"><AbbreviatedData/></PathObject>)",
       "矩阵需要6个数值"},
      {R"(<PathObject ID="p" Boundary="b"><AbbreviatedData/><FillColor Value="1"/>)"
       R"(<FillColor Value="2"/></PathObject>)",
       "duplicate field `FillColor`"},
      {R"(<PathObject ID="p" Boundary="b"><AbbreviatedData/><FillColor/></PathObject>)",
       "missing field `@Value`"},
      {R"(<PathObject ID="p" Boundary="b"><AbbreviatedData/><Clips><Clip><Area><Path )"
       R"(Boundary="b"/></Area></Clip></Clips></PathObject>)",
       "missing field `AbbreviatedData`"},
      {R"(<ImageObject ID="i" Boundary="b" ResourceID="r" CTM="1 2 3 4"/>)", "矩阵需要6个数值"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.children), std::string(kReadFailure) + std::string(c.message))
        << c.children;
  }
}

// Composites, page blocks, units and drawing parameters

TEST(CompositeObjectBindingTest, ReadsAndWritesTheStandardForm) {
  const auto objects = objects_of(
      R"(<ofd:CompositeObject ID="203" CTM="0.3528 0 0 0.3528 0 0" Boundary="0 0 204 264" )"
      R"(ResourceID="204" Alpha="51" DrawParam="4"><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path )"
      R"(Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:Path>)"
      R"(</ofd:Area></ofd:Clip></ofd:Clips></ofd:CompositeObject>)");
  const auto& composite = only<CompositeObject>(objects);
  EXPECT_EQ(composite.boundary, "0 0 204 264");
  EXPECT_EQ(composite.resource_id, "204");
  EXPECT_EQ(composite.alpha, 51);
  EXPECT_EQ(composite.draw_param, "4");
  EXPECT_TRUE(composite.objects.empty());
  ASSERT_TRUE(composite.ctm);
  EXPECT_TRUE(composite.clips);
  EXPECT_EQ(write_objects(objects),
            R"(<ofd:CompositeObject ID="203" Boundary="0 0 204 264" CTM="0.3528 0 0 0.3528 0 0" )"
            R"(ResourceID="204" Alpha="51" DrawParam="4"><ofd:Clips><ofd:Clip><ofd:Area>)"
            R"(<ofd:Path Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData>)"
            R"(</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips></ofd:CompositeObject>)");
  expect_round_trip(objects, "standard composite");
}

TEST(CompositeObjectBindingTest, ReadsTheOlderMemberFormAndWritesItBackReadably) {
  const auto objects = objects_of(
      "<CompositeObject ID=\"c1\" Visible=\"attribute kept\">\n  <Boundary> 0 0 100 50 </Boundary>"
      "<CTM>1 0 0 1 5 5</CTM>\n"
      R"(<PathObject ID="p1" Boundary="0 0 1 1"><AbbreviatedData>M 0 0</AbbreviatedData></PathObject>)"
      R"(<CompositeObject ID="c2"><Boundary>0 0 1 1</Boundary><ImageObject ID="i" Boundary="b" )"
      R"(ResourceID="r"/></CompositeObject>)"
      "<Border><Color><space>RGB</space><components>1</components><components>0</components>"
      "<components>0</components><components>0</components><alpha>1</alpha></Color>"
      "<Width>0.5</Width><Style>Dashed</Style><Join>Round</Join><DashPattern>3</DashPattern>"
      "<DashPattern>1</DashPattern><Unknown/></Border><Visible>true</Visible>"
      "<Locked>0</Locked></CompositeObject>");
  const auto& composite = only<CompositeObject>(objects);
  EXPECT_EQ(composite.boundary, "0 0 100 50");
  EXPECT_EQ(composite.ctm->to_ctm_string(), "1 0 0 1 5 5");
  ASSERT_EQ(composite.objects.size(), 2u);
  EXPECT_EQ(composite.objects[0].id(), "p1");
  EXPECT_EQ(std::get<CompositeObject>(composite.objects[1].value).objects.size(), 1u);
  ASSERT_TRUE(composite.border);
  EXPECT_EQ(composite.border->width, 0.5);
  EXPECT_EQ(composite.border->style, BorderStyle::Dashed);
  EXPECT_EQ(composite.border->join, LineJoin::Round);
  EXPECT_EQ(composite.border->dash_pattern, (std::vector<double>{3, 1}));
  EXPECT_EQ(composite.visible, true);
  EXPECT_EQ(composite.locked, false);
  EXPECT_FALSE(composite.resource_id);

  EXPECT_EQ(write_objects(objects),
            R"(<ofd:CompositeObject ID="c1" Boundary="0 0 100 50" CTM="1 0 0 1 5 5" )"
            R"(Visible="attribute kept"><ofd:PathObject ID="p1" Boundary="0 0 1 1">)"
            R"(<ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"
            R"(<ofd:CompositeObject ID="c2" Boundary="0 0 1 1"><ofd:ImageObject ID="i" )"
            R"(Boundary="b" ResourceID="r"/></ofd:CompositeObject><ofd:Border><ofd:Color>)"
            "<space>RGB</space><components>1</components><components>0</components>"
            "<components>0</components><components>0</components><alpha>1</alpha></ofd:Color>"
            "<ofd:Width>0.5</ofd:Width><ofd:Style>Dashed</ofd:Style><ofd:Join>Round</ofd:Join>"
            "<ofd:DashPattern>3</ofd:DashPattern><ofd:DashPattern>1</ofd:DashPattern>"
            "<ofd:Unknown/></ofd:Border><ofd:Visible>true</ofd:Visible>"
            "<ofd:Locked>false</ofd:Locked></ofd:CompositeObject>");
  expect_round_trip(objects, "older composite");
}

TEST(CompositeObjectBindingTest, FailsWithTheBindingMessages) {
  constexpr std::string_view kPath =
      R"(<PathObject ID="p" Boundary="b"><AbbreviatedData/></PathObject>)";
  struct Case {
    std::string children;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<CompositeObject ID="c" ResourceID="1"/>)", "missing field `@Boundary`"},
      {"<CompositeObject ID=\"c\">" + std::string(kPath) + "</CompositeObject>",
       "missing field `Boundary`"},
      {R"(<CompositeObject ID="c" Boundary="0 0 1 1"/>)", "missing field `@ResourceID`"},
      {R"(<CompositeObject ID="c"><Boundary>0 0 1 1</Boundary></CompositeObject>)",
       "missing field `@ResourceID`"},
      {"<CompositeObject ID=\"c\">" + std::string(kPath) + "<Boundary>b</Boundary>" +
           std::string(kPath) + "</CompositeObject>",
       "duplicate field `$value`"},
      {"<CompositeObject ID=\"c\"><Boundary>b</Boundary>" + std::string(kPath) + "word" +
           std::string(kPath) + "</CompositeObject>",
       "unknown variant `$text`, expected one of `TextObject`, `PathObject`, `ImageObject`, "
       "`CompositeObject`, `PageBlock`"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1"><Border><Color><space>RGB</space>)"
       "<components>0</components><components>0</components><components>0</components>"
       "<components>0</components><alpha>1</alpha></Color></Border></CompositeObject>",
       "missing field `Width`"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1"><Border><Width>1</Width>)"
       "</Border></CompositeObject>",
       "missing field `Color`"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1"><Border><Cap>round</Cap>)"
       "</Border></CompositeObject>",
       "unknown variant `round`, expected one of `Butt`, `Round`, `Square`"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1"><Border><Style>solid</Style>)"
       "</Border></CompositeObject>",
       "unknown variant `solid`, expected one of `Solid`, `Dashed`, `Dotted`, `Double`, "
       "`Groove`, `Ridge`, `Inset`, `Outset`"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1"><Border><DashPattern>1)"
       "</DashPattern><DashOffset>0</DashOffset><DashPattern>2</DashPattern></Border>"
       "</CompositeObject>",
       "duplicate field `DashPattern`"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1"><Visible>maybe</Visible>)"
       "</CompositeObject>",
       "Invalid boolean value 'maybe'"},
      {R"(<CompositeObject ID="c" Boundary="b" ResourceID="1" Alpha="x"/>)",
       "invalid float literal"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.children), std::string(kReadFailure) + std::string(c.message))
        << c.children;
  }
}

TEST(PageBlockBindingTest, HoldsContentObjectsToAnyDepth) {
  const auto objects = objects_of(
      R"(<ofd:PageBlock ID="6" Extra="x"><ofd:PathObject Boundary="0 0 210 297" LineWidth="1.0" )"
      R"(Stroke="true" ID="7"><ofd:StrokeColor Value="0 0 0"/><ofd:AbbreviatedData>M 10 10 )"
      R"(L 10 50</ofd:AbbreviatedData></ofd:PathObject><ofd:PageBlock ID="8"><ofd:PageBlock ID="9"/>)"
      R"(</ofd:PageBlock></ofd:PageBlock>)");
  const auto& block = only<PageBlock>(objects);
  EXPECT_EQ(block.id, "6");
  ASSERT_EQ(block.objects.size(), 2u);
  EXPECT_EQ(block.objects[0].id(), "7");
  const auto& inner = std::get<PageBlock>(block.objects[1].value);
  ASSERT_EQ(inner.objects.size(), 1u);
  EXPECT_TRUE(std::get<PageBlock>(inner.objects[0].value).objects.empty());
  EXPECT_EQ(write_objects(objects),
            R"(<ofd:PageBlock ID="6" Extra="x"><ofd:PathObject ID="7" Boundary="0 0 210 297" )"
            R"(Stroke="true" LineWidth="1"><ofd:AbbreviatedData>M 10 10 L 10 50)"
            R"(</ofd:AbbreviatedData><ofd:StrokeColor Value="0 0 0"/></ofd:PathObject>)"
            R"(<ofd:PageBlock ID="8"><ofd:PageBlock ID="9"/></ofd:PageBlock></ofd:PageBlock>)");
  expect_round_trip(objects, "page blocks");
}

Result<TestRes> read_res(std::string_view children) {
  return from_xml<TestRes>("<Res>" + std::string(children) + "</Res>");
}

TEST(ResourceEntryBindingTest, UnitsHoldContentAndDrawParamsHoldColours) {
  auto res = read_res(
      R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="204" Width="1639.19" )"
      R"(Height="2121.3"><ofd:Thumbnail>12</ofd:Thumbnail><ofd:Content ID="202"><ofd:TextObject )"
      R"(ID="6" Boundary="b" Font="5" Size="1"><ofd:TextCode X="0">30</ofd:TextCode></ofd:TextObject>)"
      R"(<ofd:CompositeObject ID="7" Boundary="b" ResourceID="205"/></ofd:Content>)"
      R"(</ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits><ofd:DrawParams><ofd:DrawParam )"
      R"(ID="4" Relative="3" LineWidth="0.25" Join="Round" Cap="Square" DashOffset="0.5" )"
      R"(DashPattern="1 2" MiterLimit="10"><ofd:FillColor Value="156 82 35" ColorSpace="5"/>)"
      R"(<ofd:StrokeColor Value="0 0 0" Alpha="0"/></ofd:DrawParam></ofd:DrawParams>)");
  ASSERT_TRUE(res) << res.error().display();
  ASSERT_TRUE(res->units);
  ASSERT_EQ(res->units->items.size(), 1u);
  const auto& unit = res->units->items[0];
  EXPECT_EQ(unit.id, "204");
  EXPECT_EQ(unit.width, 1639.19);
  EXPECT_EQ(unit.height, 2121.3);
  ASSERT_EQ(unit.content.objects.size(), 2u);
  EXPECT_EQ(unit.content.objects[1].id(), "7");
  EXPECT_EQ(unit.content.extras.attributes(),
            (std::vector<std::pair<std::string, std::string>>{{"ID", "202"}}));
  EXPECT_EQ(unit.extras.elements(), std::vector<std::string>{"<Thumbnail>12</Thumbnail>"});
  ASSERT_TRUE(res->draw_params);
  const auto& param = res->draw_params->items.at(0);
  EXPECT_EQ(param.id, "4");
  EXPECT_EQ(param.relative, "3");
  EXPECT_EQ(param.line_width, 0.25);
  EXPECT_EQ(param.join, LineJoin::Round);
  EXPECT_EQ(param.cap, LineCap::Square);
  EXPECT_EQ(param.dash_offset, 0.5);
  EXPECT_EQ(param.dash_pattern, (std::vector<double>{1, 2}));
  EXPECT_EQ(param.miter_limit, 10);
  EXPECT_EQ(param.fill_color->value, "156 82 35");
  EXPECT_EQ(param.stroke_color->alpha, 0);
  EXPECT_FALSE(param.rule);

  auto xml = to_xml(*res);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find(R"(<ofd:CompositeGraphicUnit ID="204" Width="1639.19" Height="2121.3">)"
                      R"(<ofd:Content ID="202"><ofd:TextObject ID="6")"),
            std::string::npos)
      << *xml;
  EXPECT_NE(xml->find(R"(<ofd:DrawParam ID="4" LineWidth="0.25" Join="Round" Cap="Square" )"
                      R"(DashOffset="0.5" DashPattern="1 2" MiterLimit="10" Relative="3">)"
                      R"(<ofd:FillColor Value="156 82 35" ColorSpace="5"/>)"
                      R"(<ofd:StrokeColor Value="0 0 0" Alpha="0"/></ofd:DrawParam>)"),
            std::string::npos)
      << *xml;
  auto back = from_xml<TestRes>(*xml);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(*back, *res);

  struct Case {
    std::string_view children;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<CompositeGraphicUnits><CompositeGraphicUnit ID="1" Width="1"/></CompositeGraphicUnits>)",
       "missing field `@Height`"},
      {R"(<CompositeGraphicUnits><CompositeGraphicUnit ID="1" Width="1" Height="1"/>)"
       "</CompositeGraphicUnits>",
       "missing field `Content`"},
      {R"(<CompositeGraphicUnits><CompositeGraphicUnit ID="1" Width="1" Height="1"><Content>)"
       "<Layer/></Content></CompositeGraphicUnit></CompositeGraphicUnits>",
       "unknown variant `Layer`, expected one of `TextObject`, `PathObject`, `ImageObject`, "
       "`CompositeObject`, `PageBlock`"},
      {R"(<DrawParams><DrawParam LineWidth="1"/></DrawParams>)", "missing field `@ID`"},
      {R"(<DrawParams><DrawParam ID="1" Join="round"/></DrawParams>)",
       "unknown variant `round`, expected one of `Miter`, `Round`, `Bevel`"},
  };
  for (const auto& c : cases) {
    auto failed = read_res(c.children);
    ASSERT_FALSE(failed) << c.children;
    EXPECT_EQ(failed.error().display(), std::string(kReadFailure) + std::string(c.message));
  }
}

// The object nested deeper than the limit is set aside, noted with the
// limit, in layers and units alike: it costs only itself.
TEST(ContentNestingTest, AnObjectDeeperThanTheLimitIsSetAside) {
  const auto nested = [](std::string_view open, std::string_view close, std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += R"(<PathObject ID="p" Boundary="b"><AbbreviatedData/></PathObject>)";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  constexpr std::string_view kBlock = R"(<PageBlock ID="b">)";
  constexpr std::string_view kComposite = R"(<CompositeObject ID="c"><Boundary>b</Boundary>)";
  const auto unread_in_layer = [](const std::string& children) {
    std::vector<UnreadElement> unread;
    auto page = from_xml<TestPage>(
        R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="L">)" +
            children + "</ofd:Layer></ofd:Content></ofd:Page>",
        unread);
    EXPECT_TRUE(page) << page.error().display();
    return unread;
  };
  const std::vector<UnreadElement> too_deep = {
      {"PathObject", "p", "nesting deeper than 64 levels"}};
  // The path itself is one level: 63 blocks around it fit, 64 do not.
  EXPECT_EQ(unread_in_layer(nested(kBlock, "</PageBlock>", 63)), std::vector<UnreadElement>{});
  EXPECT_EQ(unread_in_layer(nested(kBlock, "</PageBlock>", 64)), too_deep);
  EXPECT_EQ(unread_in_layer(nested(kComposite, "</CompositeObject>", 64)), too_deep);

  const auto in_unit = [&](std::size_t depth) {
    std::vector<UnreadElement> unread;
    auto res = from_xml<TestRes>(
        R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CompositeGraphicUnits>)"
        R"(<ofd:CompositeGraphicUnit ID="1" Width="1" Height="1"><ofd:Content>)" +
            nested(kComposite, "</CompositeObject>", depth) +
            "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>",
        unread);
    EXPECT_TRUE(res) << res.error().display();
    return unread;
  };
  EXPECT_EQ(in_unit(63), std::vector<UnreadElement>{});
  EXPECT_EQ(in_unit(64), too_deep);
}

// Forms of GB/T 33190 that real producers write: each row a
// tiny fixture, what it reads into, how it is written, and that the written
// form reads back the same.
TEST(StandardFormsTest, ReadWriteAndReadBack) {
  struct Case {
    const char* name;
    std::string_view children;
    std::function<void(const std::vector<ContentObject>&)> check;
    std::string_view written;  // empty: as read
  };
  const Case cases[] = {
      {"glyph mapping without counts",
       R"(<TextObject ID="t" Boundary="b" Font="1" Size="1"><CGTransform CodePosition="+3">)"
       R"(<Glyphs>7</Glyphs></CGTransform><TextCode>a</TextCode></TextObject>)",
       [](const auto& objects) {
         const auto& mapping = only<TextObject>(objects).cg_transforms.at(0);
         EXPECT_EQ(mapping.code_position, 3u);
         EXPECT_FALSE(mapping.glyph_count);
         EXPECT_FALSE(mapping.code_count);
       },
       R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1"><ofd:TextCode>a</ofd:TextCode>)"
       R"(<ofd:CGTransform CodePosition="3"><ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>)"
       "</ofd:TextObject>"},
      {"several glyph mappings",
       R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1"><ofd:TextCode>abc</ofd:TextCode>)"
       R"(<ofd:CGTransform CodePosition="0" GlyphCount="1" CodeCount="1"><ofd:Glyphs>5</ofd:Glyphs>)"
       R"(</ofd:CGTransform><ofd:CGTransform CodePosition="2" GlyphCount="2" CodeCount="1">)"
       R"(<ofd:Glyphs/></ofd:CGTransform></ofd:TextObject>)",
       [](const auto& objects) {
         const auto& text = only<TextObject>(objects);
         ASSERT_EQ(text.cg_transforms.size(), 2u);
         EXPECT_EQ(text.cg_transforms[1].code_position, 2u);
         EXPECT_EQ(text.cg_transforms[1].glyphs, "");
       },
       ""},
      {"page block in a layer",
       R"(<ofd:PageBlock ID="6"><ofd:ImageObject ID="7" Boundary="b" ResourceID="r"/>)"
       "</ofd:PageBlock>",
       [](const auto& objects) { EXPECT_EQ(only<PageBlock>(objects).objects.size(), 1u); }, ""},
      {"composite referring to a unit",
       R"(<ofd:CompositeObject ID="3" Boundary="0 0 10 10" CTM="1 0 0 1 0 0" ResourceID="9"/>)",
       [](const auto& objects) { EXPECT_EQ(only<CompositeObject>(objects).resource_id, "9"); },
       R"(<ofd:CompositeObject ID="3" Boundary="0 0 10 10" CTM="1 0 0 1 0 0" ResourceID="9"/>)"},
      {"run of spaces, runs with spaces at the ends, empty runs",
       "<ofd:TextObject ID=\"t\" Boundary=\"b\" Font=\"1\" Size=\"1\"><ofd:TextCode X=\"1\"> "
       "</ofd:TextCode><ofd:TextCode>\t a b \n</ofd:TextCode><ofd:TextCode/><ofd:TextCode>"
       "</ofd:TextCode><ofd:TextCode><![CDATA[ c ]]></ofd:TextCode></ofd:TextObject>",
       [](const auto& objects) {
         const auto& runs = only<TextObject>(objects).text_codes;
         ASSERT_EQ(runs.size(), 5u);
         EXPECT_EQ(runs[0].text, " ");
         EXPECT_EQ(runs[0].x_positions(), std::vector<double>{1});
         EXPECT_EQ(runs[1].text, "\t a b \n");
         EXPECT_EQ(runs[2].text, "");
         EXPECT_EQ(runs[3].text, "");
         EXPECT_EQ(runs[4].text, " c ");
       },
       "<ofd:TextObject ID=\"t\" Boundary=\"b\" Font=\"1\" Size=\"1\"><ofd:TextCode X=\"1\"> "
       "</ofd:TextCode><ofd:TextCode>\t a b \n</ofd:TextCode><ofd:TextCode/><ofd:TextCode/>"
       "<ofd:TextCode> c </ofd:TextCode></ofd:TextObject>"},
      {"carriage returns in a run and in an attribute",
       "<ofd:TextObject ID=\"t&#13;\" Boundary=\"b\" Font=\"1\" Size=\"1\"><ofd:TextCode>"
       "a&#13;b&#13;\nc</ofd:TextCode></ofd:TextObject>",
       [](const auto& objects) {
         const auto& text = only<TextObject>(objects);
         EXPECT_EQ(text.id, "t\r");
         EXPECT_EQ(text.text_codes.at(0).text, "a\rb\r\nc");
       },
       ""},
      {"text object without runs", R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1"/>)",
       [](const auto& objects) { EXPECT_TRUE(only<TextObject>(objects).text_codes.empty()); },
       ""},
      {"transform and even-odd rule on a path",
       R"(<ofd:PathObject ID="p" Boundary="b" CTM="2 0 0 2 0 0" Rule="EvenOdd">)"
       R"(<ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)",
       [](const auto& objects) {
         const auto& path = only<PathObject>(objects);
         EXPECT_EQ(path.fill_rule, FillRule::EvenOdd);
         EXPECT_EQ(path.ctm->a, 2);
       },
       R"(<ofd:PathObject ID="p" Boundary="b" CTM="2 0 0 2 0 0" Rule="Even-Odd">)"
       R"(<ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"},
      {"alpha on every kind and on colours, 0 to 255",
       R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1" Alpha="255"><ofd:TextCode>a)"
       R"(</ofd:TextCode><ofd:FillColor Value="0 0 0" Alpha="0"/></ofd:TextObject>)"
       R"(<ofd:PathObject ID="p" Boundary="b" Alpha="51"><ofd:AbbreviatedData>M 0 0)"
       R"(</ofd:AbbreviatedData><ofd:StrokeColor Value="1 2 3" Alpha="128"/></ofd:PathObject>)"
       R"(<ofd:ImageObject ID="i" Boundary="b" ResourceID="r" Alpha="135"/>)"
       R"(<ofd:CompositeObject ID="c" Boundary="b" ResourceID="r" Alpha="0"/>)",
       [](const auto& objects) {
         ASSERT_EQ(objects.size(), 4u);
         EXPECT_EQ(std::get<TextObject>(objects[0].value).alpha, 255);
         EXPECT_EQ(std::get<TextObject>(objects[0].value).fill_color->alpha, 0);
         EXPECT_EQ(std::get<PathObject>(objects[1].value).alpha, 51);
         EXPECT_EQ(std::get<PathObject>(objects[1].value).stroke_color->alpha, 128);
         EXPECT_EQ(std::get<ImageObject>(objects[2].value).alpha, 135);
         EXPECT_EQ(std::get<CompositeObject>(objects[3].value).alpha, 0);
       },
       ""},
      {"drawing parameter references",
       R"(<ofd:TextObject ID="t" Boundary="b" Font="1" Size="1" DrawParam="1"/>)"
       R"(<ofd:PathObject ID="p" Boundary="b" DrawParam="2"><ofd:AbbreviatedData/>)"
       R"(</ofd:PathObject><ofd:ImageObject ID="i" Boundary="b" ResourceID="r" DrawParam="3"/>)",
       [](const auto& objects) {
         ASSERT_EQ(objects.size(), 3u);
         EXPECT_EQ(std::get<TextObject>(objects[0].value).draw_param, "1");
         EXPECT_EQ(std::get<PathObject>(objects[1].value).draw_param, "2");
         EXPECT_EQ(std::get<ImageObject>(objects[2].value).draw_param, "3");
       },
       ""},
      {"line style attributes on a path",
       R"(<ofd:PathObject ID="p" Boundary="b" Cap="Square" Join="Miter" MiterLimit="4" )"
       R"(DashOffset="0.5" DashPattern="6.593 6.593"><ofd:AbbreviatedData/></ofd:PathObject>)",
       [](const auto& objects) {
         const auto& path = only<PathObject>(objects);
         EXPECT_EQ(path.line_cap, LineCap::Square);
         EXPECT_EQ(path.line_join, LineJoin::Miter);
         EXPECT_EQ(path.miter_limit, 4);
         EXPECT_EQ(path.dash_offset, 0.5);
         EXPECT_EQ(path.dash_pattern, (std::vector<double>{6.593, 6.593}));
       },
       ""},
      {"clips with a path area and a text area",
       R"(<ofd:ImageObject ID="i" Boundary="b" ResourceID="r"><ofd:Clips><ofd:Clip><ofd:Area )"
       R"(CTM="1 0 0 1 0 0"><ofd:Path Boundary="0 0 5 5" Rule="Even-Odd"><ofd:AbbreviatedData>)"
       R"(M 0 0 L 5 5</ofd:AbbreviatedData></ofd:Path></ofd:Area><ofd:Area><ofd:Text )"
       R"(Boundary="0 0 9 9" Font="2" Size="9"><ofd:TextCode X="0" Y="8">Clip</ofd:TextCode>)"
       R"(</ofd:Text></ofd:Area></ofd:Clip><ofd:Clip/></ofd:Clips></ofd:ImageObject>)",
       [](const auto& objects) {
         const auto& clips = only<ImageObject>(objects).clips;
         ASSERT_TRUE(clips);
         ASSERT_EQ(clips->clips.size(), 2u);
         const auto& areas = clips->clips[0].areas;
         ASSERT_EQ(areas.size(), 2u);
         EXPECT_EQ(areas[0].path->rule, FillRule::EvenOdd);
         ASSERT_TRUE(areas[1].text);
         EXPECT_EQ(areas[1].text->font.font_id, "2");
         EXPECT_EQ(text::collect_string(areas[1].text->text_codes), "Clip");
         EXPECT_TRUE(clips->clips[1].areas.empty());
       },
       ""},
      // The look's attributes once stood among the extras: they still do,
      // each where it was read, with the text it was read with.
      {"look attributes before the ID and among other extras",
       R"(<ofd:TextObject Italic="true" ID="1" Boundary="b" Font="2" Size="3" Foo="x" )"
       R"(Weight="700"/>)",
       [](const auto& objects) {
         const auto& text = only<TextObject>(objects);
         ASSERT_TRUE(text.look);
         EXPECT_EQ(text.look->italic, (KeptText{"true", 0}));
         EXPECT_EQ(text.look->weight, (KeptText{"700", 2}));
         EXPECT_FALSE(text.look->visible || text.look->stroke || text.look->line_width);
         EXPECT_EQ(text.extras.attributes(),
                   (std::vector<std::pair<std::string, std::string>>{{"Foo", "x"}}));
       },
       R"(<ofd:TextObject ID="1" Boundary="b" Font="2" Size="3" Italic="true" Foo="x" )"
       R"(Weight="700"/>)"},
      {"look attributes as written, whatever they read as",
       R"(<ofd:TextObject ID="2" Stroke="1" Boundary="b" Font="2" Size="3" LineWidth=".35" )"
       R"(Visible="0" MiterLimit="4" Weight="bold"/>)",
       [](const auto& objects) {
         const auto& text = only<TextObject>(objects);
         ASSERT_TRUE(text.look);
         EXPECT_EQ(text.look->stroke, (KeptText{"1", 0}));
         EXPECT_EQ(text.look->line_width, (KeptText{".35", 1}));
         EXPECT_EQ(text.look->visible, (KeptText{"0", 2}));
         EXPECT_EQ(text.look->weight, (KeptText{"bold", 4}));
       },
       R"(<ofd:TextObject ID="2" Boundary="b" Font="2" Size="3" Stroke="1" LineWidth=".35" )"
       R"(Visible="0" MiterLimit="4" Weight="bold"/>)"},
      {"look attributes after the size, in any order, beside the scale",
       R"(<ofd:TextObject Other="a" LineWidth="0.350" Font="2" Stroke="true" Size="3" ID="x" )"
       R"(HScale="0.5" Boundary="b" Weight="bold" Italic="yes" Visible="false">)"
       R"(<ofd:TextCode X="0" Y="1">a</ofd:TextCode></ofd:TextObject>)",
       [](const auto& objects) {
         const auto& text = only<TextObject>(objects);
         ASSERT_TRUE(text.look);
         EXPECT_EQ(text.look->hscale, "0.5");
         EXPECT_EQ(text.look->visible, (KeptText{"false", 5}));
       },
       R"(<ofd:TextObject ID="x" Boundary="b" HScale="0.5" Font="2" Size="3" Other="a" )"
       R"(LineWidth="0.350" Stroke="true" Weight="bold" Italic="yes" Visible="false">)"
       R"(<ofd:TextCode X="0" Y="1">a</ofd:TextCode></ofd:TextObject>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto objects = objects_of(c.children);
    c.check(objects);
    const std::string written = write_objects(objects);
    EXPECT_EQ(written, c.written.empty() ? c.children : c.written);
    EXPECT_EQ(objects_of(written), objects);
  }
}

}  // namespace
}  // namespace tessaly::xml::testing
