// The debug text of records: built as a string or written into a stream,
// the same bytes either way.
#include "tessaly/xml/internal/debug.h"

#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tessaly/xml/page_binding.h"

namespace tessaly::xml {
namespace {

using internal::debug_text;
using internal::write_debug;

// Every kind of content object, the leaf values of each codec (numbers,
// number lists with a "g" group, matrices, enumerations), text that needs
// escaping, absent fields and nested records. The attributes a text object
// keeps among its extras (Weight, Stroke) are left out, as extras are.
constexpr std::string_view kPage =
    R"(<?xml version="1.0" encoding="UTF-8"?>
)"
    R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">)"
    R"(<ofd:Template TemplateID="2" ZOrder="Foreground"/><ofd:Area>)"
    R"(<ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox></ofd:Area><ofd:Content>)"
    R"(<ofd:Layer ID="60" DrawParam="4">)"
    R"(<ofd:TextObject ID="62" Boundary="69 7 72 7.6749" Font="61" Size="6.7028" CTM="1 0 0 1 2 3" Alpha="128" HScale="0.5" Weight="700" Stroke="true">)"
    R"(<ofd:FillColor Value="255 0 0" ColorSpace="1"/>)"
    R"(<ofd:StrokeColor Value="0 0 255" Alpha="40"/>)"
    R"(<ofd:CGTransform CodePosition="0" CodeCount="2" GlyphCount="2">)"
    R"(<ofd:Glyphs>12 13</ofd:Glyphs></ofd:CGTransform>)"
    R"(<ofd:TextCode X="0" Y="5.7577" DeltaX="g 3 1.5875 -17.4625 2 2" DeltaY="0.1 0.2">"a\b&lt;c&#10;d&#9;</ofd:TextCode>)"
    R"(<ofd:TextCode X="1">x</ofd:TextCode></ofd:TextObject>)"
    R"(<ofd:PathObject ID="6" Boundary="68.5 17.8 73 0.4" LineWidth="0.25" Stroke="true" Fill="false" Rule="Even-Odd" Cap="Round" Join="Bevel" MiterLimit="3" DashOffset="1" DashPattern="1 2">)"
    R"(<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 10 10">)"
    R"(<ofd:AbbreviatedData>M 0 0 L 10 10 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>)"
    R"(</ofd:Clip></ofd:Clips><ofd:AbbreviatedData>M 0 0.2 L 73 0.2</ofd:AbbreviatedData>)"
    R"(</ofd:PathObject>)"
    R"(<ofd:ImageObject ID="7" Boundary="10 10 20 20" CTM="20 0 0 20 0 0" ResourceID="9"/>)"
    R"(<ofd:CompositeObject ID="8" Boundary="0 0 5 5" ResourceID="11"/>)"
    R"(<ofd:PageBlock ID="10">)"
    R"(<ofd:TextObject ID="63" Boundary="69 7 72 7.6749" Font="61" Size="6.7028">)"
    R"(<ofd:TextCode X="0" Y="5.7577">发票</ofd:TextCode></ofd:TextObject></ofd:PageBlock>)"
    R"(</ofd:Layer></ofd:Content></ofd:Page>)";

// The text of `kPage` as the loader printed it before it wrote into the
// stream; a diagnostic line that others may read keeps its bytes.
constexpr std::string_view kPageDebug =
      R"(Page { Template: [TemplateRef { @TemplateID: "2", @ZOrder: "Foreground" }], )"
      R"(Area: PhysicalBox { PhysicalBox: "0 0 210 140", ApplicationBox: None }, )"
      R"(Content: PageContent { Layer: [Layer { @ID: "60", @DrawParam: "4", )"
      R"($value: [TextObject { @ID: "62", @Boundary: "69 7 72 7.6749", @HScale: "0.5", )"
      R"(Font { @Font: "61", @Size: "6.7028" }, TextCode: [TextCode { $value: "\"a\\b<c\nd\t", )"
      R"(@X: 0, @Y: 5.7577, @DeltaX: 1.5875 1.5875 1.5875 -17.4625 2 2, @DeltaY: 0.1 0.2 }, )"
      R"(TextCode { $value: "x", @X: 1, @Y: None, @DeltaX: None, @DeltaY: None }], )"
      R"(@CTM: 1 0 0 1 2 3, FillColor: ColorValue { @Value: "255 0 0", @Alpha: None }, )"
      R"(StrokeColor: ColorValue { @Value: "0 0 255", @Alpha: 40 }, @Alpha: 128, @Fill: None, )"
      R"(CGTransform: [CGTransform { @CodePosition: 0, @GlyphCount: 2, @CodeCount: 2, )"
      R"(Glyphs: "12 13" }], @DrawParam: None, Clips: None }, PathObject { @ID: "6", )"
      R"(@Boundary: "68.5 17.8 73 0.4", AbbreviatedData: "M 0 0.2 L 73 0.2", @Fill: false, )"
      R"(@Stroke: true, FillColor: None, StrokeColor: None, @LineWidth: 0.25, @CTM: None, )"
      R"(@Rule: Even-Odd, @Alpha: None, @DrawParam: None, @Cap: Round, @Join: Bevel, )"
      R"(@MiterLimit: 3, @DashOffset: 1, @DashPattern: [1, 2], )"
      R"(Clips: Clips { Clip: [Clip { Area: [Area { @DrawParam: None, @CTM: None, )"
      R"(Path: Path { @Boundary: "0 0 10 10", AbbreviatedData: "M 0 0 L 10 10 C", @CTM: None, )"
      R"(@Rule: None }, Text: None }] }] } }, ImageObject { @ID: "7", @Boundary: "10 10 20 20", )"
      R"(@ResourceID: "9", @CTM: 20 0 0 20 0 0, @Alpha: None, @DrawParam: None, Clips: None }, )"
      R"(CompositeObject { @ID: "8", $value: [], Background: None, Border: None, FillColor: None, )"
      R"(StrokeColor: None, Visible: None, Locked: None, @Boundary: "0 0 5 5", @CTM: None, )"
      R"(@ResourceID: "11", @Alpha: None, @DrawParam: None, Actions: None, Clips: None }, )"
      R"(PageBlock { @ID: "10", $value: [TextObject { @ID: "63", @Boundary: "69 7 72 7.6749", )"
      R"(@HScale: None, Font { @Font: "61", @Size: "6.7028" }, TextCode: [TextCode { $value: "发票", )"
      R"(@X: 0, @Y: 5.7577, @DeltaX: None, @DeltaY: None }], @CTM: None, FillColor: None, )"
      R"(StrokeColor: None, @Alpha: None, @Fill: None, CGTransform: [], @DrawParam: None, )"
      R"(Clips: None }] }] }] } })";

std::string streamed(const Page& page) {
  std::ostringstream out;
  write_debug(out, page);
  return out.str();
}

TEST(DebugTextTest, KeepsTheTextOfEveryKindOfField) {
  auto page = from_xml<Page>(kPage);
  ASSERT_TRUE(page) << page.error().display();
  EXPECT_EQ(debug_text(*page), kPageDebug);
  EXPECT_EQ(streamed(*page), kPageDebug);
}

// A page whose text is many times the stream writer's buffer comes out
// whole and in order.
TEST(DebugTextTest, WritesALongTextIntoTheStreamUnchanged) {
  std::string objects;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    objects += "<TextObject ID=\"" + n + "\" Boundary=\"0 " + n +
               " 10 5\" Font=\"1\" Size=\"3\"><TextCode X=\"0\" Y=\"3\" DeltaX=\"g 9 1.25\">" +
               "line \\ \"" + n + "\"\t</TextCode></TextObject>";
  }
  auto page = from_xml<Page>("<Page><Content><Layer ID=\"1\">" + objects + "</Layer></Content></Page>");
  ASSERT_TRUE(page) << page.error().display();
  const std::string text = debug_text(*page);
  ASSERT_GT(text.size(), 300'000u);
  EXPECT_EQ(streamed(*page), text);
}

}  // namespace
}  // namespace tessaly::xml
