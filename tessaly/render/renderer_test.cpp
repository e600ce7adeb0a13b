// The renderer over small packages: one fixture per way a real document
// must be drawn (paint defaults, opacity, text placement, transform order,
// templates, composites, drawing parameters, clips, annotations, what is
// out of reach, bad objects, fonts, identifiers, pictures, numbers).
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tessaly/limits.h"
#include "tessaly/render/backend_factory.h"
#include "tessaly/render/internal/base64.h"
#include "tessaly/render/renderer.h"
#include "tessaly/render/svg_backend.h"
#include "tessaly/render/testdata/fixture.h"
#include "tessaly/render/testdata/quarters.h"
#include "tessaly/render/testdata/raster_fixture.h"
#include "tessaly/render/testdata/tiny_font.h"

namespace tessaly::render {
namespace {

using testing::Fixture;
using testing::render;

// The one font resource every one_page fixture publishes, with ID 1. Text objects below that say
// Font="1" resolve to it and come out with font-family "宋体" in escaped quotes, as the expected
// strings show.
constexpr std::string_view kFont = "<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"宋体\"/></ofd:Fonts>";

// Builds a one-page package whose only layer, ID 2, holds `content` verbatim, with kFont as its
// public resources. Everything else comes from Fixture's defaults, whose first page gives every
// element identifier below its "p100" prefix.
Fixture one_page(std::string content) {
  Fixture f;
  f.pages = {"<ofd:Layer ID=\"2\">" + std::move(content) + "</ofd:Layer>"};
  f.public_res = std::string(kFont);
  return f;
}

// True when `part` occurs anywhere in `text`, so a test can pin one fragment of an element without
// spelling out the rest of the document.
bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Counts occurrences of `part`, overlapping ones included, because each search resumes one byte
// past the last match: count("aaa", "aa") is 2. An empty `part` matches at every position and once
// past the end, giving text.size() + 1.
std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Three paths against the defaults. Path 3 names no Fill, Stroke or colours and is stroked in
// black at width 0.353 with miter joins. Path 4 says Fill="false" Stroke="false" and writes
// nothing, although it has a fill colour. Path 5 is filled red, and its closing C is written as Z.
TEST(Renderer, PathsPaintByValueWithTheStandardDefaults) {
  auto r = render(one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>M 0 0 L 5 0"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:PathObject ID=\"4\" Boundary=\"0 0 10 10\" Fill=\"false\" Stroke=\"false\">"
      "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 6 0</ofd:AbbreviatedData>"
      "</ofd:PathObject>"
      "<ofd:PathObject ID=\"5\" Boundary=\"0 0 10 10\" Fill=\"true\" Stroke=\"false\">"
      "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 7 0 L 7 7 C"
      "</ofd:AbbreviatedData></ofd:PathObject>"));
  ASSERT_TRUE(r.page) << r.page.error().display();
  // Element ids follow the order in which elements are written, not the object IDs: object 5
  // becomes p100-path4 because object 4 wrote no element. The filled, unstroked path carries no
  // stroke-miterlimit, which the stroked one does.
  EXPECT_EQ(r.body(),
            "<path id=\"p100-path3\" d=\"M 0 0 L 5 0\" fill-rule=\"nonzero\" fill=\"none\" "
            "stroke=\"#000000\" stroke-width=\"0.353\" stroke-linecap=\"butt\" "
            "stroke-linejoin=\"miter\" stroke-miterlimit=\"3.528\"/>\n"
            "<path id=\"p100-path4\" d=\"M 0 0 L 7 0 L 7 7 Z\" fill-rule=\"nonzero\" "
            "fill=\"#FF0000\" stroke=\"none\" stroke-width=\"0.353\" stroke-linecap=\"butt\" "
            "stroke-linejoin=\"miter\"/>\n");
  // An object that paints nothing by its own attributes is neither reported nor counted as
  // skipped.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.page->skipped_objects, 0u);
}

// Alpha runs from 0 to 255 and becomes an opacity of Alpha / 255: 51 gives 0.2, and 0 gives 0,
// which is still written rather than dropping the object. A colour's own Alpha multiplies the
// object's, so object 5's 255 and its stroke colour's 51 give 1 × 0.2.
TEST(Renderer, AlphaRunsFromZeroTo255) {
  auto r = render(one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"0 0 210 297\" Fill=\"true\" Alpha=\"0\">"
      "<ofd:FillColor Value=\"0 0 0\"/><ofd:AbbreviatedData>M 0 0 L 210 0 L 210 297 C"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"0 0 50 10\" Font=\"1\" Size=\"5\" Alpha=\"51\">"
      "<ofd:TextCode X=\"0\" Y=\"5\">A</ofd:TextCode></ofd:TextObject>"
      "<ofd:PathObject ID=\"5\" Boundary=\"0 0 9 9\" Alpha=\"255\">"
      "<ofd:StrokeColor Value=\"0 0 255\" Alpha=\"51\"/><ofd:AbbreviatedData>M 0 0 L 1 1"
      "</ofd:AbbreviatedData></ofd:PathObject>"));
  ASSERT_TRUE(r.page);
  EXPECT_TRUE(contains(r.body(), "fill=\"#000000\" fill-opacity=\"0\"")) << r.body();
  EXPECT_TRUE(contains(r.body(), "fill=\"#000000\" fill-opacity=\"0.2\">A</text>")) << r.body();
  EXPECT_TRUE(contains(r.body(), "stroke=\"#0000FF\" stroke-width=\"0.353\" stroke-linecap=\"butt\" "
                                 "stroke-linejoin=\"miter\" stroke-opacity=\"0.2\""))
      << r.body();
}

// Characters stand at the box origin (20, 30) plus each code's X and Y. The first code's A lands
// at (30, 33), and B and C follow 5 further along each.
TEST(Renderer, EveryCharacterIsPlacedByItsCodesAdvances) {
  auto r = render(one_page(
      "<ofd:TextObject ID=\"3\" Boundary=\"20 30 50 10\" Font=\"1\" Size=\"3\">"
      "<ofd:TextCode X=\"10\" Y=\"3\" DeltaX=\"5\">ABC</ofd:TextCode>"
      "<ofd:TextCode Y=\"8\" DeltaY=\"4\">竖排</ofd:TextCode>"
      "<ofd:TextCode X=\"1\" Y=\"9\">whole run</ofd:TextCode></ofd:TextObject>"));
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  // Past the single advance, C goes on with it; the next code keeps X.
  EXPECT_TRUE(contains(body, "x=\"30\" y=\"33\" font-family=\"&quot;宋体&quot;\" font-size=\"3\" fill=\"#000000\">A<"));
  EXPECT_TRUE(contains(body, "x=\"35\" y=\"33\""));
  EXPECT_TRUE(contains(body, "x=\"40\" y=\"33\""));
  // The second code has no X, so it takes 10 from the first: 20 + 10 gives 30. Its Y gives 30 + 8
  // = 38, and DeltaY 4 puts the second character at 42 with x unchanged.
  EXPECT_TRUE(contains(body, "x=\"30\" y=\"38\"") && contains(body, ">竖<"));
  EXPECT_TRUE(contains(body, "x=\"30\" y=\"42\"") && contains(body, ">排<"));
  // A run without advances is laid out by the font as one element.
  EXPECT_TRUE(contains(body, "x=\"21\" y=\"39\"") && contains(body, ">whole run<")) << body;
}

// A line break in a run (pretty-printed XML leaves them) draws nothing and
// takes no place: the characters after it stand where the advances put
// them as if it were not there, in runs with and without advances.
TEST(Renderer, ALineBreakInARunTakesNoPlace) {
  // The advances 5, 6 and 7 are used by A, B and C in turn: A at 30, B at 35, C at 41, D at 48.
  // The \n and the \r\n therefore take no advance of their own.
  auto r = render(one_page(
      "<ofd:TextObject ID=\"3\" Boundary=\"20 30 50 10\" Font=\"1\" Size=\"3\">"
      "<ofd:TextCode X=\"10\" Y=\"3\" DeltaX=\"5 6 7\">A\nB\r\nCD</ofd:TextCode>"
      "<ofd:TextCode X=\"1\" Y=\"9\">whole\nrun</ofd:TextCode></ofd:TextObject>"));
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  EXPECT_TRUE(contains(body, "x=\"30\" y=\"33\"") && contains(body, ">A<")) << body;
  EXPECT_TRUE(contains(body, "x=\"35\" y=\"33\"") && contains(body, ">B<")) << body;
  EXPECT_TRUE(contains(body, "x=\"41\" y=\"33\"") && contains(body, ">C<")) << body;
  EXPECT_TRUE(contains(body, "x=\"48\" y=\"33\"") && contains(body, ">D<")) << body;
  // Five text elements: the four single characters of the first code and one whole run for the
  // second. No element is written for a line break.
  EXPECT_EQ(count(body, "<text"), 5u) << body;
  EXPECT_TRUE(contains(body, ">wholerun<")) << body;
}

// One object of each kind under the same Boundary origin (10, 20) and an object CTM, plus a
// composite. Together they show that every kind composes its CTM, then its box, then what encloses
// it.
TEST(Renderer, ObjectCtmThenBoxOriginThenEnclosingTransforms) {
  Fixture f = one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"10 20 5 5\" CTM=\"2 0 0 2 1 0\">"
      "<ofd:AbbreviatedData>M 1 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"10 20 5 5\" CTM=\"2 0 0 2 1 0\" Font=\"1\" Size=\"1\">"
      "<ofd:TextCode X=\"1\" Y=\"0\">T</ofd:TextCode></ofd:TextObject>"
      "<ofd:ImageObject ID=\"5\" Boundary=\"10 20 4 3\" CTM=\"4 0 0 3 0 0\" ResourceID=\"9\"/>"
      "<ofd:CompositeObject ID=\"6\" Boundary=\"100 100 10 10\" CTM=\"0.5 0 0 0.5 0 0\" "
      "ResourceID=\"8\"/>");
  f.document_res =
      "<ofd:MultiMedias><ofd:MultiMedia ID=\"9\" Type=\"Image\"><ofd:MediaFile>p.png"
      "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
      "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"8\" Width=\"20\" Height=\"20\">"
      "<ofd:Content><ofd:PathObject ID=\"7\" Boundary=\"2 2 5 5\"><ofd:AbbreviatedData>M 0 0 L 2 0"
      "</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit>"
      "</ofd:CompositeGraphicUnits>";
  // A 2 by 2 PNG from the test data, given as the file p.png that resource 9 names, so image 5 has
  // real bytes to embed.
  const std::vector<std::uint8_t> png = testing::quarters_png(2, 2);
  f.files = {{"p.png", std::string(png.begin(), png.end())}};
  auto r = render(f);
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  // (1, 0) → CTM (3, 0) → box (13, 20); the line width scales with the CTM.
  EXPECT_TRUE(contains(body, "d=\"M 13 20 L 13 22\"")) << body;
  EXPECT_TRUE(contains(body, "stroke-width=\"0.706\"")) << body;
  // Text: the same space as the element's transform.
  EXPECT_TRUE(contains(body, "x=\"1\" y=\"0\"") && contains(body, "transform=\"matrix(2 0 0 2 11 20)\""))
      << body;
  // Image: the unit square through CTM and box.
  EXPECT_TRUE(contains(body, "xlink:href=\"#p100-pic5\" transform=\"matrix(4 0 0 3 10 20)\"")) << body;
  // Composite: the unit drawn once in its own space, (2, 2) + (0, 0), and
  // used through ×0.5 → + (100, 100).
  EXPECT_TRUE(contains(body, "<use xlink:href=\"#p100-unit7\" transform=\"matrix(0.5 0 0 0.5 100 100)\"/>"))
      << body;
  // The unit's definition sits in the page's defs. Its inner path is moved only by its own box (2,
  // 2), so M 0 0 L 2 0 becomes M 2 2 L 4 2, with none of the composite's ×0.5 or (100, 100) in it.
  EXPECT_TRUE(contains(r.svg(), "<defs>\n<g id=\"p100-unit7\">\n<path id=\"p100-path8\" d=\"M 2 2 L 4 2\""))
      << r.svg();
}

// A unit of units, ten composites per level: the page holds each unit once
// and uses it; its size grows with the package, not with the number of
// ways through the units (2,111,111 objects drawn, seven definitions).
// Four levels more go past the page's budget: the rest of the page is
// skipped with one line, and nothing of it is written.
TEST(Renderer, CompositeUnitsAreDrawnOncePerPageAndWithinTheBudget) {
  // Builds `levels` + 1 units: unit u<k> holds ten composites, each drawing u<k+1> at half scale,
  // and the last unit holds one path. The page uses u1 once and then draws path 4 ("L 7 7").
  // Object IDs are 100·k + i, so none repeat inside a unit.
  const auto fan_out = [](int levels) {
    std::string units = "<ofd:CompositeGraphicUnits>";
    for (int k = 1; k <= levels; ++k) {
      units += "<ofd:CompositeGraphicUnit ID=\"u" + std::to_string(k) +
               "\" Width=\"10\" Height=\"10\"><ofd:Content>";
      for (int i = 0; i < 10; ++i) {
        units += "<ofd:CompositeObject ID=\"" + std::to_string(100 * k + i) +
                 "\" Boundary=\"0 0 10 10\" CTM=\"0.5 0 0 0.5 0 0\" ResourceID=\"u" +
                 std::to_string(k + 1) + "\"/>";
      }
      units += "</ofd:Content></ofd:CompositeGraphicUnit>";
    }
    units += "<ofd:CompositeGraphicUnit ID=\"u" + std::to_string(levels + 1) +
             "\" Width=\"10\" Height=\"10\"><ofd:Content><ofd:PathObject ID=\"9\" "
             "Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>"
             "</ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>";
    Fixture f = one_page("<ofd:CompositeObject ID=\"3\" Boundary=\"0 0 100 100\" ResourceID=\"u1\"/>"
                         "<ofd:PathObject ID=\"4\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>"
                         "M 0 0 L 7 7</ofd:AbbreviatedData></ofd:PathObject>");
    f.document_res = units;
    return f;
  };
  // Six levels: 1 + 10 + 100 + … + 10^6 composites, plus 10^6 paths in the last unit, make
  // 2,111,111 objects. That is under the page budget of 4,000,000 named by the skipped run's line.
  auto drawn = render(fan_out(6));
  ASSERT_TRUE(drawn.page);
  EXPECT_EQ(drawn.err, "");
  // Seven definitions, u1 to u7, each written once. The 61 uses are the page's one use of u1 plus
  // ten per unit for u1 to u6. The unit path "L 1 1" occurs once, inside u7's definition.
  EXPECT_EQ(count(drawn.svg(), "<g id=\"p100-unit"), 7u);
  EXPECT_EQ(count(drawn.svg(), "<use "), 61u);
  EXPECT_EQ(count(drawn.svg(), "L 1 1"), 1u);
  EXPECT_TRUE(contains(drawn.svg(), "L 7 7"));
  // The document stays small because it holds seven definitions and 61 uses, not two million
  // elements. The parse that follows checks that every group opened was closed.
  EXPECT_LT(drawn.svg().size(), 32u * 1024);
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(drawn.svg().c_str()));

  // Ten levels: the page composite alone costs more than 10^10 objects. It and everything after
  // it, path 4 included, are not drawn, and one line and one not-drawn count cover the whole rest
  // of the page.
  auto skipped = render(fan_out(10));
  ASSERT_TRUE(skipped.page);
  EXPECT_EQ(skipped.err, "Not drawn: the rest of page 0: more than 4000000 objects\n");
  EXPECT_EQ(skipped.page->not_drawn_objects, 1u);
  EXPECT_FALSE(contains(skipped.svg(), "<use"));
  EXPECT_FALSE(contains(skipped.svg(), "L 7 7"));
}

// The page's budget of objects drawn, at its value and one past it: 2,000
// composites each drawing a unit of 1,999 paths are 2,000 × (1 + 1,999)
// objects, the whole budget; one path more is the first object past it.
TEST(Renderer, APageDrawsUpToItsBudgetOfObjects) {
  // kPaths is budget / 2,000 − 1, which is 1,999 at the budget of 4,000,000. Each composite then
  // costs 1 + 1,999 = 2,000, and 2,000 of them use the budget exactly. The static_assert keeps
  // that division exact.
  constexpr std::uint64_t kUses = 2'000;
  static_assert(limits::kMaxObjectsPerPage % kUses == 0);
  constexpr std::uint64_t kPaths = limits::kMaxObjectsPerPage / kUses - 1;
  std::string unit = "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"u\" Width=\"9\" "
                     "Height=\"9\"><ofd:Content>";
  // Every path shares ID "p" and every composite ID "c". The 2,000 uses expected below show that
  // repeated IDs do not keep composites from being drawn.
  for (std::uint64_t i = 0; i < kPaths; ++i) {
    unit += "<ofd:PathObject ID=\"p\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 1 1"
            "</ofd:AbbreviatedData></ofd:PathObject>";
  }
  unit += "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>";
  std::string uses;
  for (std::uint64_t i = 0; i < kUses; ++i) {
    uses += "<ofd:CompositeObject ID=\"c\" Boundary=\"0 0 9 9\" ResourceID=\"u\"/>";
  }
  const std::string one_more = "<ofd:PathObject ID=\"last\" Boundary=\"0 0 1 1\">"
                               "<ofd:AbbreviatedData>M 0 0 L 7 7</ofd:AbbreviatedData></ofd:PathObject>";
  // Runs once at exactly the budget and once with one extra path after the composites. All 2,000
  // uses are written both times; only the extra path is cut, with its one line.
  for (const bool past : {false, true}) {
    SCOPED_TRACE(past ? "one past" : "at the budget");
    Fixture f = one_page(uses + (past ? one_more : ""));
    f.document_res = unit;
    auto r = render(f);
    ASSERT_TRUE(r.page);
    EXPECT_EQ(count(r.svg(), "<use "), kUses);
    EXPECT_EQ(r.err, past ? "Not drawn: the rest of page 0: more than 4000000 objects\n" : "");
    // "L 7 7" is absent both times: in the first run no such path exists, and in the second it is
    // the first object past the budget.
    EXPECT_EQ(contains(r.svg(), "L 7 7"), false);
    EXPECT_EQ(r.page->not_drawn_objects, past ? 1u : 0u);
  }
}

// The page lists template 60 (Foreground) before template 50 (no ZOrder, so background). The body
// shows 50 below the page's own layer and 60 above it, so the order comes from ZOrder and not from
// the listing.
TEST(Renderer, TemplatesBeneathOrAboveByZOrder) {
  Fixture f = one_page("<ofd:PathObject ID=\"3\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>"
                       "M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>");
  f.templates = {{"50", "<ofd:Layer ID=\"51\"><ofd:PathObject ID=\"52\" Boundary=\"0 0 1 1\">"
                        "<ofd:AbbreviatedData>M 0 0 L 2 2</ofd:AbbreviatedData></ofd:PathObject>"
                        "</ofd:Layer>"},
                 {"60", "<ofd:Layer ID=\"61\"><ofd:PathObject ID=\"62\" Boundary=\"0 0 1 1\">"
                        "<ofd:AbbreviatedData>M 0 0 L 3 3</ofd:AbbreviatedData></ofd:PathObject>"
                        "</ofd:Layer>"}};
  f.page_heads = {"<ofd:Template TemplateID=\"60\" ZOrder=\"Foreground\"/>"
                  "<ofd:Template TemplateID=\"50\"/>"};
  auto r = render(f);
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  const std::size_t below = body.find("L 2 2");
  const std::size_t own = body.find("L 1 1");
  const std::size_t above = body.find("L 3 3");
  ASSERT_NE(below, std::string::npos) << body;
  ASSERT_NE(above, std::string::npos) << body;
  EXPECT_LT(below, own);
  EXPECT_LT(own, above);
}

// Unit 8 draws path 5 and then composite 6, which names unit 8 again. Unit 8's definition is
// written once with path 5, composite 6 is skipped with the self-reference error and counted once,
// and the page's own path 4 after it still draws.
TEST(Renderer, CompositeUnitsThatDrawThemselvesEnd) {
  Fixture f = one_page("<ofd:CompositeObject ID=\"3\" Boundary=\"0 0 10 10\" ResourceID=\"8\"/>"
                       "<ofd:PathObject ID=\"4\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>"
                       "M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>");
  f.document_res =
      "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"8\" Width=\"10\" Height=\"10\">"
      "<ofd:Content><ofd:PathObject ID=\"5\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 4 4"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:CompositeObject ID=\"6\" Boundary=\"0 0 10 10\" ResourceID=\"8\"/></ofd:Content>"
      "</ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>";
  auto r = render(f);
  ASSERT_TRUE(r.page);
  EXPECT_EQ(count(r.svg(), "L 4 4"), 1u);
  EXPECT_TRUE(contains(r.svg(), "L 1 1"));
  EXPECT_EQ(r.err, "Skipped object 6 on page 0: RenderError:composite graphic unit draws itself: 8\n");
  EXPECT_EQ(r.page->skipped_objects, 1u);
  pugi::xml_document doc;
  // The SVG parses, so the groups opened for the unit's definition were closed even though drawing
  // inside it failed.
  EXPECT_TRUE(doc.load_string(r.svg().c_str()));
}

// DrawParams 10 and 11 name each other as Relative, and the chain is followed without looping.
// Path 3 takes LineWidth 2 from 10; Join, dash and the green stroke from 11; and the red fill from
// layer 2's DrawParam 12.
TEST(Renderer, DrawParametersFollowRelativeChainsAndLayers) {
  Fixture f;
  f.public_res = std::string(kFont);
  f.document_res =
      "<ofd:DrawParams>"
      "<ofd:DrawParam ID=\"10\" Relative=\"11\" LineWidth=\"2\"/>"
      "<ofd:DrawParam ID=\"11\" Relative=\"10\" Join=\"Round\" DashPattern=\"1 2\" MiterLimit=\"9\">"
      "<ofd:StrokeColor Value=\"0 255 0\"/></ofd:DrawParam>"
      "<ofd:DrawParam ID=\"12\"><ofd:FillColor Value=\"255 0 0\"/></ofd:DrawParam>"
      "</ofd:DrawParams>";
  f.pages = {"<ofd:Layer ID=\"2\" DrawParam=\"12\">"
             "<ofd:PathObject ID=\"3\" Boundary=\"0 0 9 9\" DrawParam=\"10\" Fill=\"true\">"
             "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>"
             "<ofd:TextObject ID=\"4\" Boundary=\"0 0 9 9\" Font=\"1\" Size=\"2\">"
             "<ofd:TextCode X=\"0\" Y=\"2\">t</ofd:TextCode></ofd:TextObject></ofd:Layer>"};
  auto r = render(f);
  ASSERT_TRUE(r.page);
  // The expected path ends at the dash array: with a round join no stroke-miterlimit appears,
  // though param 11 gives MiterLimit 9. The text names no DrawParam and takes only the layer's red
  // fill.
  EXPECT_TRUE(contains(r.body(),
                       "fill=\"#FF0000\" stroke=\"#00FF00\" stroke-width=\"2\" "
                       "stroke-linecap=\"butt\" stroke-linejoin=\"round\" "
                       "stroke-dasharray=\"1 2\"/>"))
      << r.body();
  EXPECT_TRUE(contains(r.body(), "fill=\"#FF0000\">t</text>")) << r.body();
}

// What a text object and its font resource say of the text's look, each
// as exactly as it is written: only "false" hides, only "true" outlines and
// slants, a LineWidth that does not read gives the default width (not the
// drawing parameter's), a Weight that does not read gives none (not the
// font's Bold).
TEST(Renderer, TextVisibilityOutlineAndFaceAsTheObjectAndItsFontSay) {
  // One row per combination of text-object and font attributes. `drawn` is the exact tail of the
  // text element after font-size, so any stray attribute fails the comparison.
  struct Case {
    const char* name;
    std::string_view attributes;  // of the text object
    std::string_view font;        // attributes of its font resource
    std::string_view drawn;       // the text element's style and paint; empty: not drawn
  };
  // Each value is compared as written: "0", "1", "yes" and "bold" count as neither true nor false.
  // An unreadable LineWidth falls back to 0.353 even when DrawParam 7 offers 0.25.
  const Case cases[] = {
      {"hidden", R"(Visible="false")", "", ""},
      {"visible unless \"false\"", R"(Visible="0")", "", R"( fill="#000000")"},
      {"outlined at the default width", R"(Stroke="true")", "",
       R"( fill="#000000" stroke="#000000" stroke-width="0.353")"},
      {"outlined at its own width", R"(Stroke="true" LineWidth=".5")", "",
       R"( fill="#000000" stroke="#000000" stroke-width="0.5")"},
      {"outlined at the drawing parameter's width", R"(Stroke="true" DrawParam="7")", "",
       R"( fill="#000000" stroke="#000000" stroke-width="0.25")"},
      {"an unreadable width is the default", R"(Stroke="true" LineWidth="x" DrawParam="7")", "",
       R"( fill="#000000" stroke="#000000" stroke-width="0.353")"},
      {"outlined only by \"true\"", R"(Stroke="1" LineWidth="2")", "", R"( fill="#000000")"},
      {"its own weight", R"(Weight="700")", "", R"( font-weight="700" fill="#000000")"},
      {"the font's bold", "", R"(Bold="true")", R"( font-weight="700" fill="#000000")"},
      {"an unreadable weight hides the font's bold", R"(Weight="bold")", R"(Bold="true")",
       R"( fill="#000000")"},
      {"bold only by \"true\"", "", R"(Bold="1")", R"( fill="#000000")"},
      {"its own slant", R"(Italic="true")", "", R"( font-style="italic" fill="#000000")"},
      {"the font's slant", "", R"(Italic="true")", R"( font-style="italic" fill="#000000")"},
      {"slanted only by \"true\"", R"(Italic="yes")", R"(Italic="1")", R"( fill="#000000")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = one_page("<ofd:TextObject ID=\"3\" Boundary=\"0 0 9 9\" Font=\"5\" Size=\"3\" " +
                         std::string(c.attributes) +
                         "><ofd:TextCode X=\"0\" Y=\"3\">a</ofd:TextCode></ofd:TextObject>");
    f.public_res = "<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"F\" " + std::string(c.font) +
                   "/></ofd:Fonts>";
    // DrawParam 7 is in every case's resources, but only the cases that name it reach its width of
    // 0.25.
    f.document_res = "<ofd:DrawParams><ofd:DrawParam ID=\"7\" LineWidth=\"0.25\"/></ofd:DrawParams>";
    auto r = render(f);
    ASSERT_TRUE(r.page) << r.page.error().display();
    // An empty `drawn` means the whole body must be empty: a hidden text object writes no element
    // at all.
    const std::string expected =
        c.drawn.empty() ? std::string()
                        : R"(<text id="p100-text3" x="0" y="3" font-family="&quot;F&quot;" )"
                          R"(font-size="3")" + std::string(c.drawn) + ">a</text>\n";
    EXPECT_EQ(r.body(), expected);
    // None of the unreadable values writes a line; they are taken as absent, not as failures.
    EXPECT_EQ(r.err, "");
  }
}

// The object's CTM ×5 applies to its own path: M 0 0 L 4 0 L 4 4 becomes 10 to 30 after the box,
// while the clip areas ignore the CTM. The second clip's unit square opens a second, nested clip
// group.
TEST(Renderer, ClipsBecomeClipPathsInPageSpace) {
  auto r = render(one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"10 10 20 20\" CTM=\"5 0 0 5 0 0\" Fill=\"true\">"
      "<ofd:FillColor Value=\"0 0 0\"/><ofd:Clips><ofd:Clip><ofd:Area CTM=\"2 0 0 2 0 0\">"
      "<ofd:Path Boundary=\"1 1 5 5\"><ofd:AbbreviatedData>M 0 0 L 2 0 L 2 2 C</ofd:AbbreviatedData>"
      "</ofd:Path></ofd:Area></ofd:Clip><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 1 1\">"
      "<ofd:AbbreviatedData>M 0 0 L 1 0 L 1 1 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
      "</ofd:Clip></ofd:Clips><ofd:AbbreviatedData>M 0 0 L 4 0 L 4 4 C</ofd:AbbreviatedData>"
      "</ofd:PathObject>"));
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  // The area is in the object's box space, not under the object's CTM:
  // (0, 0) + path box (1, 1) → ×2 → + box (10, 10).
  EXPECT_TRUE(contains(body, "<clipPath id=\"p100-clip3\">\n                    <path d=\"M 12 12 L 16 12 L 16 16 Z\" clip-rule=\"nonzero\"/>"))
      << body;
  EXPECT_TRUE(contains(body, "<g clip-path=\"url(#p100-clip3)\"><defs>")) << body;  // nested: intersection
  EXPECT_TRUE(contains(body, "d=\"M 10 10 L 30 10 L 30 30 Z\"")) << body;
  // Two closing tags in a row, one per clip group, since each of the two clips opens its own.
  EXPECT_TRUE(contains(body, "</g>\n</g>\n")) << body;
}

// With TransFlag="true" a clip area lies in the object's own space, under
// its CTM: a page-sized picture clipped to the unit square of its own space
// shows whole (drawn in its box's corner, 1 by 1 mm, it went missing).
// Without the flag, or with "false", the area stays in the box space.
TEST(Renderer, ClipAreasFollowTheObjectsTransformWhereTransFlagSaysSo) {
  // A unit square in the area's space; where it ends up on the page depends only on TransFlag.
  const std::string unit_square =
      "<ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>"
      "M 0 0 L 1 0 L 1 1 L 0 1 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>";
  struct Case {
    std::string clips_attributes;
    std::string clip_path;
  };
  // The image box is at (10, 20) with a CTM scale of 200 by 100. Under the CTM the square's (1, 1)
  // goes to (200, 100) and then (210, 120); without it, only the box moves the corner, to (11,
  // 21). Here "1" counts as true, unlike Stroke="1" on text.
  const Case cases[] = {
      {" TransFlag=\"true\"", "M 10 20 L 210 20 L 210 120 L 10 120 Z"},
      {" TransFlag=\"1\"", "M 10 20 L 210 20 L 210 120 L 10 120 Z"},
      {" TransFlag=\"false\"", "M 10 20 L 11 20 L 11 21 L 10 21 Z"},
      {"", "M 10 20 L 11 20 L 11 21 L 10 21 Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clips_attributes);
    Fixture f = one_page("<ofd:ImageObject ID=\"3\" Boundary=\"10 20 200 100\" "
                         "CTM=\"200 0 0 100 0 0\" ResourceID=\"7\"><ofd:Clips" +
                         c.clips_attributes + ">" + unit_square +
                         "</ofd:Clips></ofd:ImageObject>");
    f.document_res = "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\"><ofd:MediaFile>"
                     "p.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
    const std::vector<std::uint8_t> png = testing::quarters_png(2, 2);
    f.files = {{"p.png", std::string(png.begin(), png.end())}};
    auto r = render(f);
    ASSERT_TRUE(r.page);
    EXPECT_TRUE(contains(r.body(), "<path d=\"" + c.clip_path + "\"")) << r.body();
  }
  // A path object's own CTM, and an area's TransFlag over its clips'.
  auto r = render(one_page(
      "<ofd:PathObject ID=\"4\" Boundary=\"10 10 50 50\" CTM=\"4 0 0 4 0 0\" Fill=\"true\">"
      "<ofd:Clips TransFlag=\"true\"><ofd:Clip><ofd:Area TransFlag=\"false\"><ofd:Path "
      "Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 2 2</ofd:AbbreviatedData></ofd:Path>"
      "</ofd:Area><ofd:Area><ofd:Path Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 3 3"
      "</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>"
      "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>"));
  // The area that says TransFlag="false" stays in box space: M 0 0 L 2 2 plus the box (10, 10)
  // gives 10 to 12. The other area takes its clips' "true", so L 3 3 scales ×4 to 12 and then
  // moves to 22.
  ASSERT_TRUE(r.page);
  EXPECT_TRUE(contains(r.body(), "d=\"M 10 10 L 12 12\"")) << r.body();
  EXPECT_TRUE(contains(r.body(), "d=\"M 10 10 L 22 22\"")) << r.body();
}

// Producers leave out a clip path's Boundary: the path then clips where
// its data puts it in the area's space. One that encloses nothing says
// nothing, and the object is drawn unclipped, with one line.
TEST(Renderer, AClipPathWithoutBoundaryClipsByItsOwnExtent) {
  // Object 3's clip path has no Boundary, so its data counts in the area's space: the box (10, 10)
  // moves M 1 1 L 5 1 L 5 5 to 11 through 15. Object 4's clip is an open line that encloses
  // nothing.
  auto r = render(one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"10 10 20 20\" Fill=\"true\">"
      "<ofd:FillColor Value=\"0 0 0\"/><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path>"
      "<ofd:AbbreviatedData>M 1 1 L 5 1 L 5 5 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
      "</ofd:Clip></ofd:Clips><ofd:AbbreviatedData>M 0 0 L 4 0 L 4 4 C</ofd:AbbreviatedData>"
      "</ofd:PathObject>"
      "<ofd:PathObject ID=\"4\" Boundary=\"10 10 20 20\" Fill=\"true\">"
      "<ofd:FillColor Value=\"0 0 0\"/><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path>"
      "<ofd:AbbreviatedData>M 1 1 L 5 1</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>"
      "</ofd:Clips><ofd:AbbreviatedData>M 0 0 L 6 0 L 6 6 C</ofd:AbbreviatedData>"
      "</ofd:PathObject>"));
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  EXPECT_TRUE(contains(body, "<clipPath id=\"p100-clip3\">\n                    <path d=\"M 11 11 "
                             "L 15 11 L 15 15 Z\" clip-rule=\"nonzero\"/>"))
      << body;
  // Only object 3 gets a clipPath. Object 4 is drawn unclipped from 10 to 16, reported on one
  // not-drawn line, and not counted among skipped objects.
  EXPECT_EQ(count(body, "<clipPath"), 1u) << body;
  EXPECT_TRUE(contains(body, "d=\"M 10 10 L 16 10 L 16 16 Z\"")) << body;
  EXPECT_EQ(r.err, "Not drawn: object 4 on page 0: clip path without Boundary or extent\n");
  EXPECT_EQ(r.page->skipped_objects, 0u);
}

// A page whose part could not be read (cut short) opens empty and fails
// to render with why, naming the part; the pages beside it render.
TEST(Renderer, APageThatCouldNotBeReadFailsNamingItsPart) {
  // Page 0's content stops inside a start tag, and page 1 is empty. Loading still succeeds; only
  // rendering page 0 fails.
  Fixture f = one_page("");
  f.pages = {"<ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Bound", ""};
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  auto cut = render(*doc, 0);
  ASSERT_FALSE(cut.page);
  EXPECT_TRUE(cut.page.error().display().starts_with(
      "RenderError:page content 'Doc_0/Pages/Page_0/Content.xml' could not be read: "
      "Conversion:from_str XML解析错误: "))
      << cut.page.error().display();
  // Besides naming the part in its text, the error carries the part as its site, so a caller can
  // point at the file without parsing the message.
  EXPECT_EQ(cut.page.error().site().part, "Doc_0/Pages/Page_0/Content.xml");
  // The neighbouring page renders despite page 0's failure.
  EXPECT_TRUE(render(*doc, 1).page);
}

// Annotation 1 has an appearance box at (50, 60), 100 by 20, and its objects are placed from that
// corner. Annotation 2 says Visible="false", so its path must not appear.
TEST(Renderer, AnnotationAppearancesDrawEveryObjectInOrder) {
  Fixture f = one_page("");
  f.annotations =
      "<ofd:Annot ID=\"1\" Type=\"Watermark\"><ofd:Appearance Boundary=\"50 60 100 20\">"
      "<ofd:TextObject ID=\"7\" Boundary=\"0 0 100 20\" Font=\"1\" Size=\"5\">"
      "<ofd:TextCode X=\"1\" Y=\"5\">W</ofd:TextCode></ofd:TextObject>"
      "<ofd:PathObject ID=\"8\" Boundary=\"0 0 100 20\"><ofd:AbbreviatedData>M 0 0 L 100 20"
      "</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>"
      "<ofd:Annot ID=\"2\" Type=\"Link\" Visible=\"false\"><ofd:Appearance Boundary=\"0 0 1 1\">"
      "<ofd:PathObject ID=\"9\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 9 9"
      "</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>";
  auto r = render(f);
  ASSERT_TRUE(r.page);
  const std::string& body = r.body();
  // The appearance is clipped to its box, written as a rectangle in page space.
  EXPECT_TRUE(contains(body, "<rect x=\"50\" y=\"60\" width=\"100\" height=\"20\"/>")) << body;
  const std::size_t text = body.find(">W</text>");
  const std::size_t path = body.find("d=\"M 50 60 L 150 80\"");
  ASSERT_NE(text, std::string::npos) << body;
  ASSERT_NE(path, std::string::npos) << body;
  EXPECT_LT(text, path);
  // Text code (1, 5) plus the appearance origin (50, 60) gives (51, 65). The path's (0, 0)–(100,
  // 20) likewise became (50, 60)–(150, 80).
  EXPECT_TRUE(contains(body, "x=\"51\" y=\"65\""));
  EXPECT_FALSE(contains(body, "L 9 9"));
}

// Path 3 fills with a Gouraud shading, so the whole path writes nothing even though its colour
// also has a Value. Text 4's CGTransform maps both of its codes to glyphs 7 and 8.
TEST(Renderer, ShadingsAndGlyphOnlyTextAreDrawnAsNothingWithOneLine) {
  // The first character is a private-use code that only the glyph mapping
  // can place; the second is a character a substitute face can draw.
  Fixture f = one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"0 0 9 9\" Fill=\"true\" Stroke=\"false\">"
      "<ofd:FillColor Value=\"0 0 0\"><ofd:GouraudShd><ofd:Point X=\"0\" Y=\"0\">"
      "<ofd:Color Value=\"0 0 0\"/></ofd:Point></ofd:GouraudShd></ofd:FillColor>"
      "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"0 0 9 9\" Font=\"2\" Size=\"3\">"
      "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>7 8"
      "</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X=\"0\" Y=\"3\" DeltaX=\"3\">\uE001B"
      "</ofd:TextCode></ofd:TextObject>");
  f.public_res = "<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"Sub\"><ofd:FontFile>sub.cff"
                 "</ofd:FontFile></ofd:Font></ofd:Fonts>";
  f.files = {{"sub.cff", std::string("\x01\x00\x04\x02 bare", 9)}};
  auto r = render(f);
  ASSERT_TRUE(r.page);
  EXPECT_FALSE(contains(r.body(), "<path"));
  EXPECT_FALSE(contains(r.body(), "\uE001"));
  EXPECT_TRUE(contains(r.body(), ">B<"));  // drawn in a substitute face
  // One line for each object. The text object is reported once for its unplaceable character even
  // though its other character is drawn, and neither object counts as skipped.
  EXPECT_EQ(r.err,
            "Not drawn: object 3 on page 0: shading or pattern paint\n"
            "Not drawn: object 4 on page 0: characters only the font's glyph mapping can place\n");
  EXPECT_EQ(r.page->skipped_objects, 0u);
  EXPECT_EQ(r.page->not_drawn_objects, 2u);
}

// Axial and radial shadings become gradients in the object's space under
// its CTM, box and enclosing transforms, with the segments' colours at
// their positions and the object's opacity. A side not extended stops with
// transparent stops over what is painted. The Value beside a shading is
// only a stand-in; a colour may also have no Value at all.
TEST(Renderer, AxialAndRadialShadingsAreGradients) {
  // Two segments: red at position 0, and blue with colour Alpha 51 and no Position. The expected
  // stops show the position-less last segment placed at the shading's end.
  const std::string segments =
      "<ofd:Segment Position=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Segment>"
      "<ofd:Segment><ofd:Color Value=\"0 0 255\" Alpha=\"51\"/></ofd:Segment>";
  // A 40 by 10 rectangle that closes the PathObject each case opens.
  const std::string square = "<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 10 L 0 10 C"
                             "</ofd:AbbreviatedData></ofd:PathObject>";
  struct Case {
    std::string name;
    std::string object;
    std::string gradient;  // the element's start tag, then its stops
  };
  // As the cases show, Extend 3 extends both sides, 1 the start side, 2 the end side, and none
  // leaves both stopped. In case one, 128 / 255 = 0.50196…, times 0.2 for the blue stop gives
  // 0.10039…, and the gradient transform is CTM ×2 followed by the box (10, 20).
  const Case cases[] = {
      {"axial, both sides extended, under a CTM, half opaque",
       "<ofd:PathObject ID=\"3\" Boundary=\"10 20 40 10\" CTM=\"2 0 0 2 0 0\" Alpha=\"128\" "
       "Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"0 0 0\"><ofd:AxialShd Extend=\"3\" "
       "StartPoint=\"10 0\" EndPoint=\"20 0\">" + segments + "</ofd:AxialShd></ofd:FillColor>" +
           square,
       "<linearGradient id=\"p100-grad3\" gradientUnits=\"userSpaceOnUse\" x1=\"10\" y1=\"0\" "
       "x2=\"20\" y2=\"0\" gradientTransform=\"matrix(2 0 0 2 10 20)\">\n"
       "<stop offset=\"0\" stop-color=\"#FF0000\" stop-opacity=\"0.5019607843137255\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0.10039215686274511\"/>\n"},
      {"axial, not extended, without Value",
       "<ofd:PathObject ID=\"3\" Boundary=\"0 0 40 10\" Fill=\"true\" Stroke=\"false\">"
       "<ofd:FillColor><ofd:AxialShd StartPoint=\"10 0\" EndPoint=\"20 0\">" + segments +
           "</ofd:AxialShd></ofd:FillColor>" + square,
       "<linearGradient id=\"p100-grad3\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" "
       "x2=\"40\" y2=\"0\">\n"
       "<stop offset=\"0\" stop-color=\"#FF0000\" stop-opacity=\"0\"/>\n"
       "<stop offset=\"0.25\" stop-color=\"#FF0000\" stop-opacity=\"0\"/>\n"
       "<stop offset=\"0.25\" stop-color=\"#FF0000\"/>\n"
       "<stop offset=\"0.5\" stop-color=\"#0000FF\" stop-opacity=\"0.2\"/>\n"
       "<stop offset=\"0.5\" stop-color=\"#0000FF\" stop-opacity=\"0\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0\"/>\n"},
      {"radial from a point, extended outward only",
       "<ofd:PathObject ID=\"3\" Boundary=\"0 0 40 10\" Fill=\"true\" Stroke=\"false\">"
       "<ofd:FillColor><ofd:RadialShd Extend=\"2\" StartPoint=\"5 5\" EndPoint=\"5 5\" "
       "EndRadius=\"20\">" + segments + "</ofd:RadialShd></ofd:FillColor>" + square,
       "<radialGradient id=\"p100-grad3\" gradientUnits=\"userSpaceOnUse\" cx=\"5\" cy=\"5\" "
       "r=\"20\" fx=\"5\" fy=\"5\">\n"
       "<stop offset=\"0\" stop-color=\"#FF0000\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0.2\"/>\n"},
      // The start circle is the gradient's own (fr): offsets run from it
      // to the end circle, wherever the two stand.
      {"radial between circles, neither side extended",
       "<ofd:PathObject ID=\"3\" Boundary=\"0 0 40 10\" Fill=\"true\" Stroke=\"false\">"
       "<ofd:FillColor><ofd:RadialShd StartPoint=\"5 5\" StartRadius=\"5\" EndPoint=\"5 5\" "
       "EndRadius=\"20\">" + segments + "</ofd:RadialShd></ofd:FillColor>" + square,
       "<radialGradient id=\"p100-grad3\" gradientUnits=\"userSpaceOnUse\" cx=\"5\" cy=\"5\" "
       "r=\"20\" fx=\"5\" fy=\"5\" fr=\"5\">\n"
       "<stop offset=\"0\" stop-color=\"#FF0000\" stop-opacity=\"0\"/>\n"
       "<stop offset=\"0\" stop-color=\"#FF0000\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0.2\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0\"/>\n"},
      {"radial between circles apart, the start disc extended",
       "<ofd:PathObject ID=\"3\" Boundary=\"0 0 40 10\" Fill=\"true\" Stroke=\"false\">"
       "<ofd:FillColor><ofd:RadialShd Extend=\"1\" StartPoint=\"10 5\" StartRadius=\"4\" "
       "EndPoint=\"20 5\" EndRadius=\"15\">" + segments + "</ofd:RadialShd></ofd:FillColor>" +
           square,
       "<radialGradient id=\"p100-grad3\" gradientUnits=\"userSpaceOnUse\" cx=\"20\" cy=\"5\" "
       "r=\"15\" fx=\"10\" fy=\"5\" fr=\"4\">\n"
       "<stop offset=\"0\" stop-color=\"#FF0000\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0.2\"/>\n"
       "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0\"/>\n"},
      // Shrinking to its end circle, extended past it: drawn from the end
      // circle out, the end disc painted in the end colour.
      {"radial shrinking, the end disc extended",
       "<ofd:PathObject ID=\"3\" Boundary=\"0 0 40 10\" Fill=\"true\" Stroke=\"false\">"
       "<ofd:FillColor><ofd:RadialShd Extend=\"2\" StartPoint=\"20 5\" StartRadius=\"18\" "
       "EndPoint=\"22 5\" EndRadius=\"6\">" + segments + "</ofd:RadialShd></ofd:FillColor>" +
           square,
       "<radialGradient id=\"p100-grad3\" gradientUnits=\"userSpaceOnUse\" cx=\"20\" cy=\"5\" "
       "r=\"18\" fx=\"22\" fy=\"5\" fr=\"6\">\n"
       "<stop offset=\"0\" stop-color=\"#0000FF\" stop-opacity=\"0.2\"/>\n"
       "<stop offset=\"1\" stop-color=\"#FF0000\"/>\n"
       "<stop offset=\"1\" stop-color=\"#FF0000\" stop-opacity=\"0\"/>\n"},
  };
  // Every case writes a defs block beginning with the gradient and fills the path with
  // url(#p100-grad3). Concentric circles still write fx and fy, and fr appears only where
  // StartRadius is given. The shrinking radial, 18 to 6, is written with its circles swapped and
  // its stops reversed, blue at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = render(one_page(c.object));
    ASSERT_TRUE(r.page);
    EXPECT_EQ(r.err, "");
    // Case two is not extended, so the gradient spans the painted x range 0 to 40, and the
    // shading's 10 and 20 become offsets 0.25 and 0.5. Stops of opacity 0 cover 0–0.25 and 0.5–1,
    // and paired stops at one offset give hard edges.
    EXPECT_TRUE(contains(r.body(), "<defs>" + c.gradient)) << r.body();
    EXPECT_TRUE(contains(r.body(), "fill=\"url(#p100-grad3)\"")) << r.body();
    pugi::xml_document xml;
    // The parse shows the gradient markup stays well-formed XML inside the page.
    EXPECT_TRUE(xml.load_string(r.svg().c_str()));
  }

  // Text filled with a shading: its elements share one gradient.
  auto text = render(one_page(
      "<ofd:TextObject ID=\"4\" Boundary=\"10 10 50 10\" Font=\"1\" Size=\"5\"><ofd:FillColor>"
      "<ofd:AxialShd Extend=\"3\" StartPoint=\"0 0\" EndPoint=\"50 0\">" + segments +
      "</ofd:AxialShd></ofd:FillColor><ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"5\">AB"
      "</ofd:TextCode></ofd:TextObject>"));
  ASSERT_TRUE(text.page);
  EXPECT_EQ(count(text.body(), "<linearGradient"), 1u);
  EXPECT_EQ(count(text.body(), "fill=\"url(#p100-grad4)\""), 2u) << text.body();
  // The text's shading is placed by the box origin alone, (10, 10), since the object has no CTM.
  EXPECT_TRUE(contains(text.body(), "gradientTransform=\"matrix(1 0 0 1 10 10)\""));

  // What cannot be drawn is drawn as nothing, with the reason.
  auto bad = render(one_page(
      "<ofd:PathObject ID=\"5\" Boundary=\"0 0 40 10\" Fill=\"true\"><ofd:FillColor>"
      "<ofd:RadialShd StartPoint=\"5 5\" EndPoint=\"5 5\" EndRadius=\"0\">" + segments +
      "</ofd:RadialShd></ofd:FillColor>" + square +
      "<ofd:PathObject ID=\"6\" Boundary=\"0 0 40 10\" Fill=\"true\"><ofd:FillColor>"
      "<ofd:AxialShd StartPoint=\"5\" EndPoint=\"5 5\">" + segments +
      "</ofd:AxialShd></ofd:FillColor>" + square));
  // Object 5's end radius of 0 and object 6's one-number StartPoint are each not drawn, with the
  // reader's reason, and no gradient element is written for either.
  ASSERT_TRUE(bad.page);
  EXPECT_EQ(bad.err,
            "Not drawn: object 5 on page 0: shading that cannot be drawn: shading end radius is 0\n"
            "Not drawn: object 6 on page 0: shading that cannot be drawn: shading point is not "
            "two numbers\n");
  EXPECT_FALSE(contains(bad.body(), "Gradient"));
}

// Stamps s1 and s3 name page 100 and s2 names page 101; the lines below show these are pages 0 and
// 1 of the fixture.
TEST(Renderer, WhatAPageCannotShowIsCountedApartFromWhatFailed) {
  // A stamp of a signature on each page, a picture whose file is missing,
  // and an object naming a font the document lacks.
  Fixture f;
  f.pages = {"<ofd:Layer ID=\"2\"><ofd:ImageObject ID=\"3\" Boundary=\"0 0 9 9\" "
             "ResourceID=\"7\"/><ofd:TextObject ID=\"4\" Boundary=\"0 0 9 9\" Font=\"77\" "
             "Size=\"3\"><ofd:TextCode X=\"0\" Y=\"3\">a</ofd:TextCode></ofd:TextObject>"
             "</ofd:Layer>",
             ""};
  f.document_res = "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\"><ofd:MediaFile>"
                   "gone.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
  f.stamps = "<ofd:StampAnnot ID=\"s1\" PageRef=\"100\" Boundary=\"90 8 30 20\"/>"
             "<ofd:StampAnnot ID=\"s2\" PageRef=\"101\" Boundary=\"90 8 30 20\"/>"
             "<ofd:StampAnnot ID=\"s3\" PageRef=\"100\" Boundary=\"10 8 30 20\"/>";
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  // All three stamps load, and the loader gives each a signature ID; the second's is "1".
  ASSERT_EQ(doc->signature_stamps().size(), 3u);
  EXPECT_EQ(doc->signature_stamps()[1].signature_id, "1");
  auto r = render(*doc, 0);
  ASSERT_TRUE(r.page);
  // Lines come in page order: objects first, then the page's stamps in their listed order. Only
  // the unknown font is a failure; the picture without a file and both stamps are not-drawn.
  EXPECT_EQ(r.err,
            "Not drawn: object 3 on page 0: picture file is missing\n"
            "Skipped object 4 on page 0: Resource not found: 77\n"
            "Not drawn: object s1 on page 0: signature stamp\n"
            "Not drawn: object s3 on page 0: signature stamp\n");
  EXPECT_EQ(r.page->skipped_objects, 1u);
  EXPECT_EQ(r.page->not_drawn_objects, 3u);
  EXPECT_FALSE(contains(r.body(), "<image"));  // no grey stand-in over the page
  // Page 1 reports only its own stamp, since stamps are matched to pages by PageRef, and page 0's
  // lines are not repeated.
  auto second = render(*doc, 1);
  ASSERT_TRUE(second.page);
  EXPECT_EQ(second.err, "Not drawn: object s2 on page 1: signature stamp\n");
  EXPECT_EQ(second.page->not_drawn_objects, 1u);
}

// Five objects, each failing in a different way, come before one good path. They are skipped one
// by one, and path 8 still draws.
TEST(Renderer, OneBadObjectNeverLosesThePage) {
  auto r = render(one_page(
      "<ofd:PathObject ID=\"3\" Boundary=\"0 0 9 9\"><ofd:AbbreviatedData>M 0 0 L x 1"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"0 0 9 9\" Font=\"77\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">a</ofd:TextCode></ofd:TextObject>"
      "<ofd:ImageObject ID=\"5\" Boundary=\"0 0 9 9\" ResourceID=\"78\"/>"
      "<ofd:PathObject ID=\"6\" Boundary=\"0 0 9\"><ofd:AbbreviatedData>M 0 0 L 1 1"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:PathObject ID=\"7\" Boundary=\"0 0 9 9\" CTM=\"1e308 0 0 1e308 0 0\">"
      "<ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:PathObject ID=\"8\" Boundary=\"0 0 9 9\"><ofd:AbbreviatedData>M 0 0 L 1 1"
      "</ofd:AbbreviatedData></ofd:PathObject>"));
  ASSERT_TRUE(r.page);
  EXPECT_EQ(r.err,
            "Skipped object 3 on page 0: RenderError:解析 L x 坐标失败: invalid float literal\n"
            "Skipped object 4 on page 0: Resource not found: 77\n"
            "Skipped object 5 on page 0: Resource not found: 78\n"
            "Skipped object 6 on page 0: RenderError:边界需要4个数字，但得到: 0 0 9\n"
            "Skipped object 7 on page 0: RenderError:geometry is not finite\n");
  // Object 7's CTM of 1e308 times the point 10 exceeds the double range, so its geometry is
  // infinite. It fails as a whole instead of writing inf or nan, which the last two checks
  // confirm.
  EXPECT_EQ(r.page->skipped_objects, 5u);
  EXPECT_EQ(count(r.body(), "<path"), 1u);
  EXPECT_FALSE(contains(r.svg(), "inf"));
  EXPECT_FALSE(contains(r.svg(), "nan"));
}

// A document loaded with a sink of its own gets the lines its rendering
// writes there, the path reader's included, and none on the standard
// streams.
TEST(Renderer, WritesIntoTheDocumentsSink) {
  // Two string streams take the place of standard output and error through DiagnosticSink(out,
  // err).
  std::ostringstream out;
  std::ostringstream err;
  auto doc = document::LoadedDocument::load(
      one_page("<ofd:PathObject ID=\"3\" Boundary=\"0 0 9 9\"><ofd:AbbreviatedData>7 M 0 0 L 1 1"
               "</ofd:AbbreviatedData></ofd:PathObject>"
               "<ofd:ImageObject ID=\"5\" Boundary=\"0 0 9 9\" ResourceID=\"78\"/>")
          .package(),
      DiagnosticSink(out, err));
  ASSERT_TRUE(doc) << doc.error().display();
  // Loading alone already writes to `out` through the sink.
  EXPECT_NE(out.str().find("Page path: "), std::string::npos);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both standard streams are captured during rendering to show they stay silent.
  auto page = render_page_svg(*doc, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(page);
  // The path data begins with "7", and the path reader's warning about it lands on the sink's
  // error stream, followed by the unknown resource 78. Only object 5 gets a Skipped line.
  EXPECT_EQ(err.str(),
            "警告：未知命令  \n"
            "Skipped object 5 on page 0: Resource not found: 78\n");
}

// Pages without a box of their own in a document without a page area are
// A4; a picture resource that names no file is drawn as nothing.
TEST(Renderer, WhatTheDocumentLeavesOutHasItsStandIn) {
  // page_area is emptied, so the document has no page area. Page 0 has no box of its own, and page
  // 1 gives ApplicationBox 0 0 100 50.
  Fixture f;
  f.page_area = "";
  f.pages = {"<ofd:Layer ID=\"2\"><ofd:ImageObject ID=\"3\" Boundary=\"0 0 9 9\" "
             "ResourceID=\"7\"/></ofd:Layer>",
             ""};
  f.page_heads = {"", "<ofd:Area><ofd:ApplicationBox>0 0 100 50</ofd:ApplicationBox></ofd:Area>"};
  f.document_res = "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\"/></ofd:MultiMedias>";
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  auto first = render(*doc, 0);
  ASSERT_TRUE(first.page) << first.page.error().display();
  // A page with no box anywhere gets 210 by 297.
  EXPECT_TRUE(contains(first.svg(), "viewBox=\"0 0 210 297\"")) << first.svg();
  // MultiMedia 7 names no MediaFile, so image 3 is reported as having no picture file, counted as
  // not drawn, and no image element is written.
  EXPECT_EQ(first.err, "Not drawn: object 3 on page 0: picture file is missing\n");
  EXPECT_EQ(first.page->not_drawn_objects, 1u);
  EXPECT_FALSE(contains(first.body(), "<image"));
  auto second = render(*doc, 1);
  ASSERT_TRUE(second.page) << second.page.error().display();
  // Page 1's own ApplicationBox becomes its view box.
  EXPECT_TRUE(contains(second.svg(), "viewBox=\"0 0 100 50\"")) << second.svg();
}

TEST(Renderer, OnlyAnUnusablePageFails) {
  Fixture f = one_page("");
  // A width of 0 makes the document's area unusable. With no box of its own to fall back on, the
  // page fails with the area's text.
  f.page_area = "0 0 0 297";
  auto r = render(f);
  ASSERT_FALSE(r.page);
  EXPECT_EQ(r.page.error().display(), "Invalid OFD structure: 页面区域不可用: 0 0 0 297");
  // A page whose own box is unusable takes the document's.
  Fixture own = one_page("");
  // A negative width makes the page's own box unusable, and the fixture's document area then gives
  // 210 by 297.
  own.page_heads = {"<ofd:Area><ofd:PhysicalBox>0 0 -5 9</ofd:PhysicalBox></ofd:Area>"};
  auto fallback = render(own);
  ASSERT_TRUE(fallback.page);
  EXPECT_TRUE(contains(fallback.svg(), "viewBox=\"0 0 210 297\""));
  auto doc = testing::load(one_page(""));
  ASSERT_TRUE(doc);
  // render_page_svg(*doc, 1) on a one-page document fails with the same page_start message that
  // render_pages gives.
  EXPECT_EQ(render_page_svg(*doc, 1).error().display(), "RenderError:page_start (1) 超出文档总页数 (1)");
}

// Font resources 5 and 6 share a FontName containing a quote, "]]>" and "</style>". Objects 4 and
// 7 both use font 6.
TEST(Renderer, EveryFontResourceHasItsOwnFamily) {
  Fixture f = one_page(
      "<ofd:TextObject ID=\"3\" Boundary=\"0 0 9 9\" Font=\"5\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">a</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"0 0 9 9\" Font=\"6\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">b</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"7\" Boundary=\"0 0 9 9\" Font=\"6\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">c</ofd:TextCode></ofd:TextObject>");
  f.public_res =
      "<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"Sub&quot;]]&gt;&lt;/style&gt;\"><ofd:FontFile>a.ttf"
      "</ofd:FontFile></ofd:Font><ofd:Font ID=\"6\" FontName=\"Sub&quot;]]&gt;&lt;/style&gt;\">"
      "<ofd:FontFile>b.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>";
  const std::vector<std::uint8_t> font = testing::tiny_font(3, 1);
  std::string bytes(font.begin(), font.end());
  // b.ttf is a.ttf plus one space, so the two files differ and each resource embeds a face of its
  // own.
  f.files = {{"a.ttf", bytes}, {"b.ttf", bytes + " "}};
  auto r = render(f);
  ASSERT_TRUE(r.page);
  // Two @font-face rules, one per resource, though three text objects use them. Each family is
  // named by the resource ID, not by FontName.
  EXPECT_EQ(count(r.svg(), "@font-face"), 2u);
  EXPECT_EQ(count(r.svg(), "font-family: \"OFD font 5\";"), 1u);
  EXPECT_EQ(count(r.svg(), "font-family: \"OFD font 6\";"), 1u);
  // The FontName appears only in CSS escapes inside the XML, so none of its characters closes
  // anything. The parse that follows confirms the document is well-formed.
  EXPECT_TRUE(contains(r.svg(), "&quot;Sub\\22 \\5d \\5d \\3e \\3c /style\\3e &quot;"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(r.svg().c_str()));
  EXPECT_EQ(count(r.svg(), "</style>"), 2u);
}

// Identifiers carry the page's reference ID, whatever its position, and
// pages that share an ID are told apart by how many before them have it.
// A long ID is cut and followed by its UUID: no identifier grows with it,
// and IDs that differ only far from their start still give keys of their
// own.
TEST(Renderer, IdsCarryThePagesReference) {
  // A 200,000-character ID, one that differs from it only by an added last byte, and 70 hyphens
  // whose escaped form is 210 characters: all are past the 63-character limit.
  const std::string long_id(200'000, '7');
  const std::string other_long_id = long_id + "8";
  const std::string long_punctuation(70, '-');
  Fixture f;
  // Pages 0, 2 and 4 share "7", and pages 5 and 7 share long_id, so the later ones take ".1" and
  // ".2". The 63 and 64 x's sit on either side of the length limit.
  f.page_ids = {"7", "a-b", "7", "ab", "7", long_id, other_long_id, long_id, long_punctuation,
                std::string(63, 'x'), std::string(64, 'x')};
  f.pages.assign(f.page_ids.size(),
                 "<ofd:Layer ID=\"9\"><ofd:PathObject ID=\"3\" Boundary=\"0 0 9 9\">"
                 "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>");
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  // Expected keys for the short IDs: "-" is written as _2d, and each later page with ID "7" counts
  // the earlier ones.
  const std::vector<std::string> keys = {"p7", "pa_2db", "p7.1", "pab", "p7.2"};
  std::set<std::string> seen;
  for (std::size_t i = 0; i < f.page_ids.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string key = page_key(*doc, i);
    if (i < keys.size()) {
      EXPECT_EQ(key, keys[i]);
    }
    // No two pages get the same key. That includes long_id and other_long_id, whose first 16 bytes
    // agree but whose UUIDs differ.
    EXPECT_TRUE(seen.insert(key).second) << key;
    // The longest possible key is "p", 16 bytes escaped to at most 48 characters, "_z" and 32
    // digits, which makes 83, with room left for a duplicate suffix.
    EXPECT_LE(key.size(), 90u);
    auto r = render(*doc, i);
    ASSERT_TRUE(r.page);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(r.svg().c_str()));
    std::size_t ids = 0;
    for (pugi::xpath_node node : xml.select_nodes("//*[@id]")) {
      ++ids;
      EXPECT_TRUE(std::string_view(node.node().attribute("id").value()).starts_with(key + "-"));
    }
    EXPECT_EQ(ids, 3u);  // the page, its background rectangle and the path
    // The 200,000-character ID never reaches a page document whole; each page stays under 2,000
    // bytes.
    EXPECT_LT(r.svg().size(), 2000u);
  }
  EXPECT_EQ(page_key(*doc, 9), "p" + std::string(63, 'x'));  // the longest ID written whole
  EXPECT_TRUE(page_key(*doc, 5).starts_with("p7777777777777777_z"));
  // Page 7 repeats page 5's long ID, so its key is page 5's cut key followed by ".1".
  EXPECT_EQ(page_key(*doc, 7), page_key(*doc, 5) + ".1");
  // Seventy hyphens escape to 210 characters, so only the first 16 bytes remain, each as _2d,
  // before "_z".
  EXPECT_TRUE(page_key(*doc, 8).starts_with("p_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_2d_z"));
  EXPECT_TRUE(page_key(*doc, 10).starts_with("pxxxxxxxxxxxxxxxx_z"));
}

// Pictures are typed by their bytes; JBIG2 (the QR codes of invoices) is
// re-encoded as PNG; what cannot be decoded or shown is drawn as nothing
// with its line, and none of its bytes reach the page: a TIFF that does
// not decode, bytes without any picture's signature (however many).
TEST(Renderer, PictureTypeComesFromItsBytes) {
  const std::string qr_bits(5 * 37, '\xAA');
  const auto qr = testing::make_jbig2({qr_bits.begin(), qr_bits.end()}, 37, 37, true);
  // Objects 3 and 5 both use resource 7, the second at Alpha 128. Each other object has a resource
  // of its own, and all but resource 9's JBIG2 picture fail to draw, each for its own reason.
  Fixture f = one_page(
      "<ofd:ImageObject ID=\"3\" Boundary=\"0 0 9 9\" CTM=\"9 0 0 9 0 0\" ResourceID=\"7\"/>"
      "<ofd:ImageObject ID=\"4\" Boundary=\"0 0 9 9\" CTM=\"9 0 0 9 0 0\" ResourceID=\"8\"/>"
      "<ofd:ImageObject ID=\"5\" Boundary=\"0 0 9 9\" CTM=\"9 0 0 9 0 0\" ResourceID=\"7\" Alpha=\"128\"/>"
      "<ofd:ImageObject ID=\"6\" Boundary=\"0 0 9 9\" CTM=\"9 0 0 9 0 0\" ResourceID=\"9\"/>"
      "<ofd:ImageObject ID=\"7\" Boundary=\"0 0 9 9\" ResourceID=\"10\"/>"
      "<ofd:ImageObject ID=\"8\" Boundary=\"0 0 9 9\" ResourceID=\"11\"/>"
      "<ofd:ImageObject ID=\"9\" Boundary=\"0 0 9 9\" ResourceID=\"12\"/>");
  // The Format attributes do not match the bytes: a.jpg holds a PNG and comes out as image/png, so
  // the type is read from the bytes.
  f.document_res =
      "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\" Format=\"JPG\"><ofd:MediaFile>a.jpg"
      "</ofd:MediaFile></ofd:MultiMedia><ofd:MultiMedia ID=\"8\" Type=\"Image\"><ofd:MediaFile>"
      "b.jb2</ofd:MediaFile></ofd:MultiMedia><ofd:MultiMedia ID=\"9\" Type=\"Image\" "
      "Format=\"GBIG2\"><ofd:MediaFile>qr.jb2</ofd:MediaFile></ofd:MultiMedia>"
      "<ofd:MultiMedia ID=\"10\" Type=\"Image\"><ofd:MediaFile>c.jp2</ofd:MediaFile>"
      "</ofd:MultiMedia><ofd:MultiMedia ID=\"11\" Type=\"Image\" Format=\"PNG\"><ofd:MediaFile>zeros.png"
      "</ofd:MediaFile></ofd:MultiMedia><ofd:MultiMedia ID=\"12\" Type=\"Image\"><ofd:MediaFile>bad.tif"
      "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
  const std::vector<std::uint8_t> png = testing::quarters_png(2, 2);
  // b.jb2 is plain text, zeros.png is 3,000 zero bytes, and bad.tif is four given bytes followed
  // by 3,000 'x'. None of these decodes.
  f.files = {{"a.jpg", std::string(png.begin(), png.end())},
             {"b.jb2", "jbig2 stream"},
             {"qr.jb2", std::string(qr.begin(), qr.end())},
             {"c.jp2", std::string("\0\0\0\x0cjP  \r\n\x87\n", 12)},
             {"zeros.png", std::string(3000, '\0')},
             {"bad.tif", std::string("II*\0", 4) + std::string(3000, 'x')}};
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto page = render_page_svg(*doc, 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(page);
  // Picture 7, drawn twice, is defined once.
  EXPECT_EQ(count(page->svg, "data:image/png;base64," + internal::base64(png) + "\""), 1u);
  // The JBIG2 picture as a 1-bit grey PNG of 37 by 37.
  EXPECT_EQ(count(page->svg, "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACUAAAAlAQAA"), 1u);
  // Two image definitions, the PNG and the re-encoded JBIG2, and three uses, for objects 3, 5 and
  // 6. Object 5's Alpha 128 goes on its use as 128 / 255.
  EXPECT_EQ(count(page->svg, "<image"), 2u);
  EXPECT_EQ(count(page->svg, "<use"), 3u);
  EXPECT_TRUE(contains(page->svg, "opacity=\"0.5019607843137255\""));
  // None of the undecodable bytes reach the page: the whole document stays under 3,000 bytes,
  // though zeros.png alone is that size.
  EXPECT_LT(page->svg.size(), 3000u);
  EXPECT_FALSE(contains(page->svg, "image/tiff"));
  EXPECT_EQ(count(out, "media format:-------"), 6u);  // the second use of 7 is a cache hit
  // Three decoding failures on standard output, for b.jb2, zeros.png and bad.tif. c.jp2 is typed
  // but refused by format, with its own reason on standard error.
  EXPECT_EQ(count(out, "Failed to convert image to base64: 解码失败: "), 3u);
  EXPECT_TRUE(contains(out, "Failed to convert image to base64: 解码失败: no picture header that reads\n"));
  EXPECT_EQ(err,
            "Not drawn: object 4 on page 0: picture that cannot be decoded\n"
            "Not drawn: object 7 on page 0: picture format no browser shows\n"
            "Not drawn: object 8 on page 0: picture that cannot be decoded\n"
            "Not drawn: object 9 on page 0: picture that cannot be decoded\n");
  EXPECT_EQ(page->not_drawn_objects, 4u);
}

// A picture's bytes reach the page only when its header reads: a PNG's or
// a JPEG's signature followed by zeros is drawn as nothing and reported,
// and a real picture is embedded byte for byte as it came.
TEST(Renderer, OnlyAPictureWhoseHeaderReadsReachesThePage) {
  // Three million zero bytes follow each signature, so if any of them reached the page, the size
  // check below would catch it.
  const std::string zeros(3'000'000, '\0');
  const std::vector<std::uint8_t> png = testing::quarters_png(4, 4);
  const std::vector<std::uint8_t> jpeg = testing::quarters_jpeg(4, 4);
  struct Case {
    const char* file;
    std::string bytes;
    std::string uri;  // empty: drawn as nothing
  };
  const Case cases[] = {
      {"signed.png", "\x89PNG\r\n\x1a\n" + zeros, ""},
      {"signed.jpg", "\xFF\xD8\xFF" + zeros, ""},
      {"real.png", std::string(png.begin(), png.end()), "data:image/png;base64," + internal::base64(png)},
      {"real.jpg", std::string(jpeg.begin(), jpeg.end()), "data:image/jpeg;base64," + internal::base64(jpeg)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The same page for each case; only the file behind resource 8 changes.
    Fixture f = one_page(R"(<ofd:ImageObject ID="4" Boundary="0 0 9 9" CTM="9 0 0 9 0 0" ResourceID="8"/>)");
    f.document_res = std::string(R"(<ofd:MultiMedias><ofd:MultiMedia ID="8" Type="Image"><ofd:MediaFile>)") + c.file +
                     "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
    f.files = {{c.file, c.bytes}};
    auto doc = testing::load(f);
    ASSERT_TRUE(doc);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto page = render_page_svg(*doc, 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(page);
    if (c.uri.empty()) {
      EXPECT_FALSE(contains(page->svg, "data:image"));
      // Under 3,000 bytes, so none of the three million zeros were embedded.
      EXPECT_LT(page->svg.size(), 3000u);
      EXPECT_TRUE(contains(out, "Failed to convert image to base64: 解码失败: no picture header that reads\n"));
      EXPECT_EQ(err, "Not drawn: object 4 on page 0: picture that cannot be decoded\n");
      EXPECT_EQ(page->not_drawn_objects, 1u);
    } else {
      // A readable picture is embedded once, as the base64 of its bytes as given, under its own
      // media type.
      EXPECT_EQ(count(page->svg, "xlink:href=\"" + c.uri + "\""), 1u);
      EXPECT_EQ(err, "");
      EXPECT_EQ(page->not_drawn_objects, 0u);
    }
  }
}

// A backend made by the factory is enough to drive the CTM stack directly, outside any page.
TEST(Renderer, ComposedTransformsAndCtmStack) {
  auto backend = create_backend(BackendType::Svg, RenderOptions{});
  ASSERT_TRUE(backend);
  Renderer renderer = Renderer::make(std::move(*backend), RenderOptions{});
  renderer.concat_ctm(Matrix::make(1, 0, 0, 1, 10, 0));
  renderer.save_state();
  renderer.concat_ctm(Matrix::make(2, 0, 0, 2, 0, 0));  // inside: scaled first, then moved
  // The scale sits inside the translation: 1 × 2 + 10 = 12.
  EXPECT_EQ(renderer.ctm().map_x(1, 0), 12);
  renderer.restore_state();
  // Restoring brings back the translation alone: 1 + 10 = 11.
  EXPECT_EQ(renderer.ctm().map_x(1, 0), 11);
  renderer.restore_state();  // empty stack: unchanged
  EXPECT_EQ(renderer.ctm().map_x(1, 0), 11);
}

}  // namespace
}  // namespace tessaly::render

namespace tessaly::render {
namespace {

// Two empty pages; render_pages is asked for 0 to 5 and stops after page 1.
TEST(Renderer, RenderPagesStopsAtTheDocumentsEnd) {
  testing::Fixture f;
  f.pages = {"", ""};
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  auto backend = std::make_unique<svg::SvgBackend>(RenderOptions{});
  // A reference taken before the move: moving the unique_ptr leaves the backend object in place,
  // now owned by the renderer, so `svg` stays valid while `renderer` lives.
  svg::SvgBackend& svg = *backend;
  Renderer renderer = Renderer::make(std::move(backend), RenderOptions{});
  ::testing::internal::CaptureStdout();
  // Standard output is captured around the run and its text discarded; only the result and the
  // backend's pages are asserted.
  ASSERT_TRUE(renderer.render_pages(*doc, 0, 5));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(svg.pages().size(), 2u);
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(svg.output()->c_str()));  // the combined form is one document

  // A second renderer with its own backend. Start 2 equals the page count 2, so render_pages fails
  // with the page_start message.
  Renderer past = Renderer::make(std::make_unique<svg::SvgBackend>(RenderOptions{}), RenderOptions{});
  EXPECT_EQ(past.render_pages(*doc, 2, 3).error().display(),
            "RenderError:page_start (2) 超出文档总页数 (2)");
}

}  // namespace
}  // namespace tessaly::render
