// Where each object of a page draws, asked one point at a time: a fill
// inside its outline, a line near its middle, a character in its cell, a
// picture in the rectangle it fills, a composite where its unit's content
// draws; inside the clips, with the line widths the drawing parameters give.
#include "tessaly/render/point_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tessaly/render/internal/hit_backend.h"
#include "tessaly/render/internal/png_writer.h"
#include "tessaly/render/testdata/fixture.h"

namespace tessaly::render {
namespace {

using internal::Point;
using internal::Polyline;
using testing::Fixture;

std::string tiny_png() {
  auto png = internal::PngWriter::start(2, 2, internal::PngWriter::Gray8);
  const std::vector<std::uint8_t> row{0, 255};
  EXPECT_TRUE(png && png->write_row(row) && png->write_row(row));
  const auto bytes = png->finish();
  return std::string(bytes->begin(), bytes->end());
}

std::string path(const std::string& id, const std::string& box, const std::string& data,
                 const std::string& attributes = "", const std::string& inner = "") {
  return "<ofd:PathObject ID=\"" + id + "\" Boundary=\"" + box + "\"" + attributes + ">" + inner +
         "<ofd:AbbreviatedData>" + data + "</ofd:AbbreviatedData></ofd:PathObject>";
}

// A fill needs its colour: a path filled without one fills nothing.
const std::string kBlack = "<ofd:FillColor Value=\"0 0 0\"/>";

// A clip to the rectangle (0, 0, w, h) of its object's box.
std::string clip_to(const std::string& w, const std::string& h) {
  return "<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 " + w + " " + h +
         "\"><ofd:AbbreviatedData>M 0 0 L " + w + " 0 L " + w + " " + h + " L 0 " + h +
         " C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>";
}

// A picture filling its box and one placed in a corner of its page-sized
// box, a filled bar with an unfilled curve beside it whose box covers the
// bar, an empty frame, a ring filled even-odd, a square clipped to its left
// half, a square filled without a colour, a line in a layer whose drawing
// parameter makes it 4 mm wide, one whose data does not read, and last,
// over everything, a composite with a page-sized box whose unit draws one
// line of text and a clipped picture.
Fixture page() {
  Fixture f;
  f.public_res = "<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"宋体\"/></ofd:Fonts>";
  f.document_res =
      "<ofd:DrawParams><ofd:DrawParam ID=\"50\" LineWidth=\"4\"/></ofd:DrawParams>"
      "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\"><ofd:MediaFile>p.png</ofd:MediaFile>"
      "</ofd:MultiMedia></ofd:MultiMedias>"
      "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"60\" Width=\"210\" Height=\"297\"><ofd:Content>"
      "<ofd:TextObject ID=\"61\" Boundary=\"20 100 150 8\" Font=\"1\" Size=\"6\">"
      "<ofd:TextCode X=\"0\" Y=\"6\">一行字</ofd:TextCode></ofd:TextObject>"
      "<ofd:ImageObject ID=\"62\" Boundary=\"160 250 20 20\" ResourceID=\"7\">" +
      clip_to("20", "10") +
      "</ofd:ImageObject></ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>";
  f.files = {{"p.png", tiny_png()}};
  f.pages = {
      "<ofd:Layer ID=\"2\"><ofd:ImageObject ID=\"photo\" Boundary=\"20 20 80 60\" ResourceID=\"7\"/>"
      "<ofd:ImageObject ID=\"placed\" Boundary=\"0 0 210 297\" CTM=\"40 0 0 30 20 200\" ResourceID=\"7\"/>" +
      path("bar", "120 20 20 60", "M 0 0 L 20 0 L 20 60 L 0 60 C", " Fill=\"true\" Stroke=\"false\"", kBlack) +
      path("curve", "100 20 40 60", "M 5 0 B 15 20 -5 40 5 60") +
      path("frame", "20 120 80 60", "M 0 0 L 80 0 L 80 60 L 0 60 C") +
      path("ring", "150 120 40 40", "M 0 0 L 40 0 L 40 40 L 0 40 C M 10 10 L 30 10 L 30 30 L 10 30 C",
           " Fill=\"true\" Stroke=\"false\" Rule=\"Even-Odd\"", kBlack) +
      path("clipped", "150 200 40 40", "M 0 0 L 40 0 L 40 40 L 0 40 C", " Fill=\"true\"",
           clip_to("20", "40") + kBlack) +
      path("uncoloured", "150 250 40 40", "M 0 0 L 40 0 L 40 40 L 0 40 C", " Fill=\"true\" Stroke=\"false\"") +
      path("broken", "0 0 210 297", "M 0 0 L") +
      "</ofd:Layer><ofd:Layer ID=\"3\" DrawParam=\"50\">" + path("thick", "150 60 40 1", "M 0 0 L 40 0") +
      "<ofd:CompositeObject ID=\"block\" Boundary=\"0 0 210 297\" ResourceID=\"60\"/></ofd:Layer>"};
  return f;
}

struct Ask {
  const char* name;
  const char* id;
  double x, y;  // millimetres
  bool draws;
};

TEST(PointProbe, EachObjectDrawsWhereItsInkIs) {
  const auto doc = testing::load(page());
  ASSERT_TRUE(doc);
  const Ask asks[] = {
      {"the picture's rectangle", "photo", 50, 50, true},
      {"beside the picture", "photo", 10, 50, false},
      {"a picture its CTM places in its page-sized box", "placed", 30, 210, true},
      {"the rest of that box", "placed", 100, 100, false},
      {"inside the filled bar", "bar", 130, 50, true},
      {"just past the bar's edge, within the slack", "bar", 119.7, 50, true},
      {"past the slack", "bar", 118, 50, false},
      {"on the curve's line", "curve", 105, 50, true},
      {"near it, within half its width and the slack", "curve", 105.6, 50, true},
      {"on the bar, inside the curve's box", "curve", 130, 50, false},
      {"the frame's left side", "frame", 20, 150, true},
      {"inside the empty frame", "frame", 60, 150, false},
      {"the ring's band", "ring", 155, 140, true},
      {"the ring's hole, even-odd", "ring", 170, 140, false},
      {"the square's half inside its clip", "clipped", 160, 220, true},
      {"the half its clip hides", "clipped", 180, 220, false},
      {"a fill without a colour fills nothing", "uncoloured", 170, 270, false},
      {"within the drawing parameter's 4 mm", "thick", 170, 61.8, true},
      {"past them", "thick", 170, 62.9, false},
      {"data that does not read draws nothing", "broken", 0, 0, false},
      {"a character of the composite's line", "block", 25, 104, true},
      {"its last character", "block", 37, 104, true},
      {"past the line, inside the text's box", "block", 60, 104, false},
      {"the picture under the composite's box", "block", 50, 50, false},
      {"blank paper", "block", 100, 200, false},
      {"the unit's picture inside its clip", "block", 170, 255, true},
      {"the part its clip hides", "block", 170, 265, false},
      {"an id the page does not hold", "nope", 50, 50, false},
  };
  for (const Ask& ask : asks) {
    PointProbe probe(*doc, 0, ask.x, ask.y, 0.5);
    EXPECT_EQ(probe.draws(ask.id), ask.draws) << ask.name;
  }
}

// One probe answers for every object at its point, in any order, and says
// nothing on the diagnostic streams: a click is not a render.
TEST(PointProbe, OneProbeAnswersForManyObjectsQuietly) {
  const auto doc = testing::load(page());
  ASSERT_TRUE(doc);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  PointProbe probe(*doc, 0, 25, 104, 0.5);
  const bool block = probe.draws("block");
  const bool broken = probe.draws("broken");
  const bool again = probe.draws("block");
  const bool photo = probe.draws("photo");
  PointProbe off_page(*doc, 5, 25, 104, 0.5);
  const bool missing_page = off_page.draws("block");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(block);
  EXPECT_FALSE(broken);
  EXPECT_TRUE(again);
  EXPECT_FALSE(photo);
  EXPECT_FALSE(missing_page);
}

TEST(HitGeometry, FillRulesAndDistances) {
  // A square 0..10 with a square hole 3..7 drawn the same way round.
  const std::vector<Polyline> ring{{.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, .closed = true},
                                   {.points = {{3, 3}, {7, 3}, {7, 7}, {3, 7}}, .closed = true}};
  EXPECT_TRUE(internal::encloses(ring, FillRule::NonZero, {5, 5}));
  EXPECT_FALSE(internal::encloses(ring, FillRule::EvenOdd, {5, 5}));
  EXPECT_TRUE(internal::encloses(ring, FillRule::EvenOdd, {1, 5}));
  EXPECT_FALSE(internal::encloses(ring, FillRule::NonZero, {11, 5}));
  // An open line is filled as if closed, but its distance has no closing side.
  const std::vector<Polyline> corner{{.points = {{0, 0}, {10, 0}, {10, 10}}, .closed = false}};
  EXPECT_TRUE(internal::encloses(corner, FillRule::NonZero, {8, 2}));
  EXPECT_DOUBLE_EQ(internal::distance_to(corner, {5, 3}), 3);
  EXPECT_DOUBLE_EQ(internal::distance_to(corner, {13, 14}), 5);
  const std::vector<Polyline> closed{{.points = {{0, 0}, {10, 0}, {10, 10}}, .closed = true}};
  EXPECT_NEAR(internal::distance_to(closed, {2, 4}), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(internal::distance_to({}, {0, 0}), std::numeric_limits<double>::infinity());
}

// Arcs are followed along their curve, under any transform the renderer
// hands the backend; a use is asked in its definition's space.
TEST(HitGeometry, ArcsAndUsesAreFollowed) {
  internal::HitBackend shapes;
  GraphicsState state;
  state.line_width = 0.2;
  ASSERT_TRUE(shapes.set_state(state));
  ASSERT_TRUE(shapes.begin_path());
  ASSERT_TRUE(shapes.move_to(0, 10));
  ASSERT_TRUE(shapes.arc_to(10, 10, 0, 0, 1, 20, 10));  // the upper half circle about (10, 10)
  ASSERT_TRUE(shapes.stroke_path());
  EXPECT_TRUE(shapes.covers(10, 0, 0.01));
  EXPECT_TRUE(shapes.covers(10 + 10 * std::cos(0.7), 10 - 10 * std::sin(0.7), 0.01));
  EXPECT_FALSE(shapes.covers(10, 10, 1)) << "the centre";
  EXPECT_FALSE(shapes.covers(10, 20, 1)) << "the lower half is not drawn";

  shapes.clear();
  ASSERT_TRUE(shapes.set_state(state));
  const auto id = shapes.begin_definition();
  ASSERT_TRUE(id);
  ASSERT_TRUE(shapes.begin_path());
  ASSERT_TRUE(shapes.move_to(0, 0));
  ASSERT_TRUE(shapes.line_to(10, 0));
  ASSERT_TRUE(shapes.stroke_path());
  ASSERT_TRUE(shapes.end_definition());
  EXPECT_FALSE(shapes.covers(5, 0, 0.5)) << "a definition alone draws nothing";
  ASSERT_TRUE(shapes.draw_use(*id, Matrix::make(2, 0, 0, 2, 100, 50)));
  EXPECT_TRUE(shapes.covers(110, 50, 0.1));
  EXPECT_TRUE(shapes.covers(110, 50.3, 0.2)) << "half its width and the slack, both halved in the unit's space";
  EXPECT_FALSE(shapes.covers(110, 50.7, 0.2));
  EXPECT_FALSE(shapes.covers(125, 50, 0.2));
}

}  // namespace
}  // namespace tessaly::render
