// Tests of the page content binding.
#include "tessaly/xml/page_binding.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/xml/testdata/read_back.h"

namespace tessaly::xml {
namespace {

constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";

Result<Page> read(std::string_view text) { return from_xml<Page>(text); }

std::string error_of(std::string_view text) {
  auto page = read(text);
  return page ? std::string("(read)") : page.error().display();
}

// As producers write it: a template reference, a box with further boxes,
// a layer with a type the enumeration lacks and a drawing parameter, and a
// page block among the objects.
constexpr std::string_view kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Template TemplateID="2" ZOrder="Background"/><ofd:Area><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox><ofd:ApplicationBox>0 0 210 140</ofd:ApplicationBox></ofd:Area><ofd:Content><ofd:Layer Type="Custom" DrawParam="4" ID="60"><ofd:PathObject ID="6" Boundary="68.5 17.8 73 0.4"><ofd:AbbreviatedData>M 0 0.2 L 73 0.2</ofd:AbbreviatedData></ofd:PathObject><ofd:PageBlock ID="10"><ofd:TextObject ID="62" Boundary="69 7 72 7.6749" Font="61" Size="6.7028"><ofd:TextCode X="0" Y="5.7577">发票</ofd:TextCode></ofd:TextObject></ofd:PageBlock></ofd:Layer><ofd:Layer ID="61"/></ofd:Content></ofd:Page>)";

TEST(PageBindingTest, ReadsAProducersPageAndWritesItBack) {
  auto page = read(kPage);
  ASSERT_TRUE(page) << page.error().display();

  EXPECT_EQ(page->template_refs, (std::vector<TemplateRef>{{"2", "Background", {}}}));
  ASSERT_TRUE(page->area);
  EXPECT_EQ(page->area->boundary, "0 0 210 140");
  EXPECT_EQ(page->area->application_box, "0 0 210 140");
  EXPECT_TRUE(page->area->extras.empty());
  ASSERT_TRUE(page->content);
  ASSERT_EQ(page->content->layers.size(), 2u);
  const Layer& layer = page->content->layers[0];
  EXPECT_EQ(layer.id, "60");
  EXPECT_EQ(layer.draw_param_id, "4");
  EXPECT_FALSE(layer.layer_type);
  EXPECT_EQ(layer.extras.attributes(),
            (std::vector<std::pair<std::string, std::string>>{{"Type", "Custom"}}));
  ASSERT_EQ(layer.objects.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<PathObject>(layer.objects[0].value));
  const auto* block = std::get_if<PageBlock>(&layer.objects[1].value);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->objects.size(), 1u);
  EXPECT_EQ(block->objects[0].id(), "62");
  EXPECT_TRUE(page->content->layers[1].objects.empty());
  // Nothing of the model beyond the part is filled.
  EXPECT_EQ(page->id, "");
  EXPECT_EQ(page->state, PageState{});
  EXPECT_TRUE(page->templates.empty());
  EXPECT_EQ(page->extract_text(), "发票");

  auto xml = to_xml(*page);
  ASSERT_TRUE(xml);
  const std::string expected_start =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Template TemplateID="2" ZOrder="Background"/>)"
      R"(<ofd:Area><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox><ofd:ApplicationBox>0 0 210 140</ofd:ApplicationBox>)"
      R"(</ofd:Area><ofd:Content><ofd:Layer ID="60" DrawParam="4" Type="Custom"><ofd:PathObject )";
  EXPECT_EQ(xml->substr(0, expected_start.size()), expected_start);
  EXPECT_NE(xml->find(R"(<ofd:PageBlock ID="10"><ofd:TextObject )"), std::string::npos);
  EXPECT_TRUE(xml->ends_with(
      R"(</ofd:PageBlock></ofd:Layer><ofd:Layer ID="61"/></ofd:Content></ofd:Page>)"))
      << *xml;
  EXPECT_EQ(read(*xml).value(), *page);
}

TEST(PageBindingTest, ABarePageKeepsItsBoxAndContentAbsent) {
  auto page = read(R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"/>)");
  ASSERT_TRUE(page) << page.error().display();
  EXPECT_FALSE(page->area);
  EXPECT_FALSE(page->content);
  auto xml = to_xml(*page);
  ASSERT_TRUE(xml);
  EXPECT_EQ(
      *xml,
      R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"/>)");
  EXPECT_EQ(read(*xml).value(), *page);

  auto empty = read(R"(<Page><Content/></Page>)");
  ASSERT_TRUE(empty) << empty.error().display();
  ASSERT_TRUE(empty->content);
  EXPECT_TRUE(empty->content->layers.empty());
}

TEST(PageBindingTest, ANewPageIsWrittenWithItsBoxAndReadsBackWithoutModelState) {
  Page page = Page::make("p1", 210, 297);
  ASSERT_TRUE(page.add_object(ContentObject{PathObject::make()}));
  auto xml = to_xml(page);
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find(R"(<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>)"
                      R"(<ofd:Content><ofd:Layer ID="default"><ofd:PathObject )"),
            std::string::npos)
      << *xml;
  auto back = read(*xml);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back->id, "");
  EXPECT_EQ(back->state, PageState{});
  const Layer& layer = back->content->layers[0];
  EXPECT_EQ(layer.id, "default");
  EXPECT_FALSE(layer.layer_type || layer.visible || layer.opacity || layer.blend_mode);
  ASSERT_EQ(layer.objects.size(), 1u);
  EXPECT_EQ(layer.objects[0].id(), page.content->layers[0].objects[0].id());

  EXPECT_EQ(
      to_xml(Page::make("p", 1, 1)).value(),
      R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">)"
      R"(<ofd:Area><ofd:PhysicalBox>0 0 1 1</ofd:PhysicalBox></ofd:Area><ofd:Content/></ofd:Page>)");
}

TEST(PageBindingTest, FailsWithTheReadersMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<Page><Area><PhysicalBox>0 0 1 1</PhysicalBox><PhysicalBox/></Area></Page>)",
       "duplicate field `PhysicalBox`"},
      {R"(<Page><Area><PhysicalBox>0 0 1 1</PhysicalBox></Area><Area/></Page>)",
       "duplicate field `Area`"},
      {R"(<Page><Content/><Content/></Page>)", "duplicate field `Content`"},
      {R"(<Page><Content><Layer ID="1"/><Other/><Layer ID="2"/></Content></Page>)",
       "duplicate field `Layer`"},
      {R"(<Page><Content><Layer ID="1">words</Layer></Content></Page>)",
       "unknown variant `$text`, expected one of `TextObject`, `PathObject`, `ImageObject`, "
       "`CompositeObject`, `PageBlock`"},
      {R"(<Page><Template ZOrder="Background"/></Page>)", "missing field `@TemplateID`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), std::string(kPrefix) + std::string(c.message)) << c.text;
  }
}

// An object that does not read costs only itself: it is set aside with the
// binding's message, and written back where it stood among the objects, so
// the drawing order a viewer of the written part sees is the one read. The
// objects beside it read; inside a page block or composite, so do the
// block and the composite.
TEST(PageBindingTest, AnObjectThatDoesNotReadCostsOnlyItselfAndKeepsItsPlace) {
  constexpr std::string_view kKinds =
      "expected one of `TextObject`, `PathObject`, `ImageObject`, `CompositeObject`, `PageBlock`";
  struct Case {
    std::string_view bad;  // stands between objects 1 and 3 of a layer
    UnreadElement note;
  };
  const Case cases[] = {
      {R"(<PathObject ID="2"><AbbreviatedData>M 0 0</AbbreviatedData></PathObject>)",
       {"PathObject", "2", "missing field `@Boundary`"}},
      {R"(<PathObject ID="2" Boundary="0 0 1 1" Fill="maybe"><AbbreviatedData/></PathObject>)",
       {"PathObject", "2", "Invalid boolean value 'maybe'"}},
      {R"(<PathObject ID="2" Boundary="0 0 1 1" Cap="Pointed"><AbbreviatedData/></PathObject>)",
       {"PathObject", "2",
        "unknown variant `Pointed`, expected one of `Butt`, `Round`, `Square`"}},
      {R"(<TextObject ID="2" Boundary="0 0 1 1" Font="1" Size="1"><TextCode X="a">t</TextCode>)"
       R"(</TextObject>)",
       {"TextObject", "2", "invalid float literal"}},
      {R"(<ImageObject ID="2" ID="2" Boundary="0 0 1 1" ResourceID="9"/>)",
       {"ImageObject", "2", "duplicate attribute `ID`"}},
      {R"(<ImageObject ID="2" Boundary="0 0 1 1" ResourceID="9" CTM="1 0 0 1 0"/>)",
       {"ImageObject", "2", "矩阵需要6个数值"}},
      {R"(<Circle ID="2" R="5"/>)",
       {"Circle", "2", "unknown variant `Circle`, " + std::string(kKinds)}},
      {R"(<PageBlock ID="2"><PathObject ID="21" Boundary="0 0 1 1"><AbbreviatedData/>)"
       R"(</PathObject><TextObject ID="22" Boundary="0 0 1 1"/></PageBlock>)",
       {"TextObject", "22", "missing field `@Font`"}},
      {R"(<CompositeObject ID="2"><Boundary>0 0 1 1</Boundary><TextObject ID="22"/>)"
       R"(<PathObject ID="21" Boundary="0 0 1 1"><AbbreviatedData/></PathObject>)"
       R"(</CompositeObject>)",
       {"TextObject", "22", "missing field `@Boundary`"}},
  };
  constexpr std::string_view kFirst =
      R"(<PathObject ID="1" Boundary="0 0 1 1"><AbbreviatedData/></PathObject>)";
  constexpr std::string_view kLast = R"(<ImageObject ID="3" Boundary="0 0 1 1" ResourceID="9"/>)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    const std::string text = R"(<Page><Content><Layer ID="L">)" + std::string(kFirst) +
                             std::string(c.bad) + std::string(kLast) + "</Layer></Content></Page>";
    std::vector<UnreadElement> unread;
    auto page = from_xml<Page>(text, unread);
    ASSERT_TRUE(page) << page.error().display();
    EXPECT_EQ(unread, std::vector<UnreadElement>{c.note});
    const auto objects = page->objects();
    const bool inner = c.note.id == "22";
    ASSERT_EQ(objects.size(), inner ? 3u : 2u);
    EXPECT_EQ(objects.front()->id(), "1");
    EXPECT_EQ(objects.back()->id(), "3");

    const std::string xml = to_xml(*page).value();
    const std::size_t first = xml.find(R"(ID="1")");
    const std::size_t bad = xml.find(R"(ID=")" + c.note.id + '"');
    const std::size_t last = xml.find(R"(ID="3")");
    EXPECT_TRUE(first < bad && bad < last) << xml;
    testing::expect_reads_back(*page, unread);
  }
}

// Objects set aside keep their places among objects added and taken away
// later: each goes back before the object that stood after it.
TEST(PageBindingTest, ObjectsSetAsideAtTheEdgesStayThere) {
  auto page = from_xml<Page>(
      R"(<Page><Content><Layer ID="L"><Bad ID="a"/>)"
      R"(<PathObject ID="1" Boundary="0 0 1 1"><AbbreviatedData/></PathObject>)"
      R"(<Bad ID="b"/><Bad ID="c"/></Layer></Content></Page>)");
  ASSERT_TRUE(page) << page.error().display();
  Layer& layer = page->content->layers[0];
  ASSERT_EQ(layer.objects.size(), 1u);
  layer.add_object(layer.objects[0]);
  std::string xml = to_xml(*page).value();
  EXPECT_NE(xml.find(R"(<ofd:Layer ID="L"><ofd:Bad ID="a"/><ofd:PathObject ID="1")"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(R"(</ofd:PathObject><ofd:Bad ID="b"/><ofd:Bad ID="c"/><ofd:PathObject)"),
            std::string::npos)
      << xml;
  // With no object left, all of them stay.
  layer.objects.clear();
  xml = to_xml(*page).value();
  EXPECT_NE(xml.find(R"(<ofd:Layer ID="L"><ofd:Bad ID="a"/><ofd:Bad ID="b"/><ofd:Bad ID="c"/>)"
                     R"(</ofd:Layer>)"),
            std::string::npos)
      << xml;
}

// Producers leave the physical box out of an area: the application box
// stands in, and an area with neither reads too. Absent stays absent.
TEST(PageBindingTest, AnAreaWithoutItsPhysicalBoxReadsAndWritesBackAsRead) {
  struct Case {
    std::string_view area;
    std::optional<std::string_view> box_text;
  };
  const Case cases[] = {
      {"<Area><ApplicationBox>0 0 100 50</ApplicationBox><BleedBox>0 0 1 1</BleedBox></Area>",
       "0 0 100 50"},
      {"<Area><ContentBox>0 0 1 1</ContentBox></Area>", std::nullopt},
      {"<Area/>", std::nullopt},
      {"<Area><PhysicalBox/><ApplicationBox>0 0 9 9</ApplicationBox></Area>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    auto page = read("<Page>" + std::string(c.area) + "</Page>");
    ASSERT_TRUE(page) << page.error().display();
    ASSERT_TRUE(page->area);
    EXPECT_EQ(page->area->box_text(), c.box_text);
    auto again = read(to_xml(*page).value());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *page);
  }
  auto bare = read("<Page><Area/></Page>");
  EXPECT_EQ(to_xml(*bare).value(),
            R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">)"
            R"(<ofd:Area/></ofd:Page>)");
}

TEST(PageBindingTest, ABoxThatIsNoBoxReadsAndFailsOnlyWhenUsed) {
  auto page = read(R"(<Page><Area><PhysicalBox>0 0 x</PhysicalBox></Area></Page>)");
  ASSERT_TRUE(page) << page.error().display();
  EXPECT_FALSE(page->area->parse_boundary());
}

}  // namespace
}  // namespace tessaly::xml
